-- Exchange parameters of JVRYDOutSrvc for the demo and the tests: hourly export of everything into
-- the folder "Sharing" beside the program, once right after start, without mail or encryption.
-- scripts/seed-yd.sh registers this computer (PC_SRV_NAME_YD_OUT) after loading this file.
SELECT jvr_export_out_pack__set_jvr_param(name, value)
  FROM (VALUES ('SOURCE_DATA', '0'), ('CLIENT_TYPE_EXPORT', '0'), ('TYPE_PRICE_SCHEMES', '0'),
               ('FolderSharing', 'Sharing'), ('Interval', '1'), ('FolderExport', 'Export'),
               ('TypeChange', '0'), ('TimeOutCount', '10'), ('RepeatEveryTimeHMS', '2'),
               ('ScheduleType', '0'), ('IsAutoStart', '1'), ('TimeList', '08:00;20:00'),
               ('SMTPUseAuthentication', '0'), ('SMTPPort', '25'), ('SMTPServer', ''),
               ('SMTPLogin', ''), ('SMTPPass', ''), ('SMTPSender', ''), ('SMTPGet', ''),
               ('SAVE_TO_BACKUP', '1'), ('EnableExportEncrypt', '0'), ('SMTPSsl', '0'),
               ('ExportPublicKey', ''), ('ExportDQV', '0')) AS p(name, value);
