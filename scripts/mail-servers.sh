#!/usr/bin/env bash
# The private mail servers of this checkout, for the mail tests: start | stop | status.
#   Postfix: SMTP with implicit TLS and with STARTTLS, both with a login (Dovecot's SASL), delivering
#            into the maildir of a test mailbox; two more implicit-TLS listeners show certificates
#            that must be refused (a self-signed one, and one issued for another host name).
#            The test mailbox also takes "<user>+<tag>@jvr.test"; unknown addresses get 550.
#   Dovecot: POP3 with implicit TLS and with STARTTLS over that same mailbox.
# Everything listens on 127.0.0.1 only, on ports derived from the checkout's path. The test CA,
# the certificates, the configurations and the mailbox live under $JVR_STATE_DIR/mail; what the
# tests need (ports, CA file, logins) is written to $JVR_STATE_DIR/mail/env (mode 0640).
set -euo pipefail
. "$(dirname "$0")/env.sh"

dir=$JVR_STATE_DIR/mail
pki=$dir/pki
box_uid=$(id -u nobody)
box_gid=$(id -g nobody)
# Ports 10000-19995: apart from the database's and below the kernel's range of outgoing ports, so
# a busy machine's client connections never hold one when the servers start.
base=$((10000 + (0x${_jvr_hash:4:4} % 1000) * 10))
smtps_port=$base
submission_port=$((base + 1))
selfsigned_port=$((base + 2))
wrongname_port=$((base + 3))
pop3s_port=$((base + 4))
pop3_port=$((base + 5))
postfix_etc=$dir/postfix/etc
dovecot_conf=$dir/dovecot/dovecot.conf

make_pki() {
  [ -f "$pki/done" ] && return 0
  rm -rf "$pki"
  mkdir -p "$pki"
  (
    cd "$pki"
    umask 077
    openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 3650 -subj "/CN=JVR test mail CA" \
      -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" \
      -keyout ca.key -out ca.crt 2>/dev/null
    issue() {  # name subject-alt-names
      openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj "/CN=$1" -keyout "$1.key" -out "$1.csr" 2>/dev/null
      printf 'subjectAltName=%s\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' "$2" > "$1.ext"
      openssl x509 -req -in "$1.csr" -CA ca.crt -CAkey ca.key -CAcreateserial -days 3650 \
        -extfile "$1.ext" -out "$1.crt" 2>/dev/null
    }
    issue localhost "DNS:localhost,IP:127.0.0.1"
    issue wrong.example "DNS:wrong.example"
    openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 3650 -subj "/CN=localhost" \
      -addext "subjectAltName=DNS:localhost,IP:127.0.0.1" -keyout selfsigned.key -out selfsigned.crt 2>/dev/null
    chmod 0644 ca.crt ./*.crt
    touch done
  )
}

make_logins() {
  local file=$dir/logins
  if [ ! -f "$file" ]; then
    (umask 027
     printf 'JVR_SMTP_USER=jvrsmtp\nJVR_SMTP_PASSWORD=%s\nJVR_POP3_USER=jvrpop\nJVR_POP3_PASSWORD=%s\n' \
       "$(openssl rand -hex 12)" "$(openssl rand -hex 12)" > "$file")
  fi
  # shellcheck disable=SC1090
  . "$file"
}

write_env() {
  (umask 027
   cat > "$dir/env.tmp" <<ENV
JVR_MAIL_HOST=127.0.0.1
JVR_MAIL_HOSTNAME=localhost
JVR_MAIL_CA_FILE=$pki/ca.crt
JVR_SMTPS_PORT=$smtps_port
JVR_SMTP_STARTTLS_PORT=$submission_port
JVR_SMTPS_SELFSIGNED_PORT=$selfsigned_port
JVR_SMTPS_WRONGNAME_PORT=$wrongname_port
JVR_POP3S_PORT=$pop3s_port
JVR_POP3_STARTTLS_PORT=$pop3_port
JVR_SMTP_USER=$JVR_SMTP_USER
JVR_SMTP_PASSWORD=$JVR_SMTP_PASSWORD
JVR_POP3_USER=$JVR_POP3_USER
JVR_POP3_PASSWORD=$JVR_POP3_PASSWORD
JVR_POP3_ADDRESS=$JVR_POP3_USER@jvr.test
JVR_MAILDIR=$dir/home/$JVR_POP3_USER/Maildir
ENV
   mv "$dir/env.tmp" "$dir/env")
}

write_postfix_conf() {
  local etc=$dir/postfix/etc
  mkdir -p "$etc" "$dir/postfix/spool" "$dir/postfix/data"
  chown postfix: "$dir/postfix/data"
  # The same mailbox under an internationalised domain (испытание.jvr.test in its ASCII form).
  printf '%s@jvr.test %s/Maildir/\n%s@xn--80akhbyknj4f.jvr.test %s/Maildir/\n' \
    "$JVR_POP3_USER" "$JVR_POP3_USER" "$JVR_POP3_USER" "$JVR_POP3_USER" > "$etc/vmailbox"
  cat > "$etc/main.cf" <<CONF
compatibility_level = 3.6
config_directory = $etc
queue_directory = $dir/postfix/spool
data_directory = $dir/postfix/data
maillog_file = $dir/postfix/postfix.log
syslog_name = jvr-postfix
myhostname = localhost
mydomain = jvr.test
mydestination =
inet_interfaces = 127.0.0.1
inet_protocols = ipv4
mynetworks = 127.0.0.1/32
alias_maps =
alias_database =
relayhost =
smtputf8_enable = no
# "user+tag@jvr.test" reaches user's mailbox (tests tell their letters apart by the tag); an
# address the mailbox table does not know is refused at RCPT with 550.
recipient_delimiter = +
smtpd_reject_unlisted_recipient = yes
unknown_virtual_mailbox_reject_code = 550
virtual_mailbox_domains = jvr.test, xn--80akhbyknj4f.jvr.test
virtual_mailbox_base = $dir/home
virtual_mailbox_maps = texthash:$etc/vmailbox
virtual_uid_maps = static:$box_uid
virtual_gid_maps = static:$box_gid
smtpd_tls_chain_files = $pki/localhost.key, $pki/localhost.crt
smtpd_tls_protocols = >=TLSv1.2
smtpd_tls_mandatory_protocols = >=TLSv1.2
smtpd_tls_auth_only = yes
smtpd_sasl_auth_enable = yes
smtpd_sasl_type = dovecot
smtpd_sasl_path = private/auth
smtpd_relay_restrictions = permit_sasl_authenticated, reject
smtpd_recipient_restrictions = permit_sasl_authenticated, reject
CONF
  cat > "$etc/master.cf" <<CONF
127.0.0.1:$smtps_port inet n - n - - smtpd -o smtpd_tls_wrappermode=yes -o smtpd_tls_security_level=encrypt
127.0.0.1:$submission_port inet n - n - - smtpd -o smtpd_tls_security_level=encrypt
127.0.0.1:$selfsigned_port inet n - n - - smtpd -o smtpd_tls_wrappermode=yes -o smtpd_tls_security_level=encrypt -o smtpd_tls_chain_files=$pki/selfsigned.key,$pki/selfsigned.crt
127.0.0.1:$wrongname_port inet n - n - - smtpd -o smtpd_tls_wrappermode=yes -o smtpd_tls_security_level=encrypt -o smtpd_tls_chain_files=$pki/wrong.example.key,$pki/wrong.example.crt
pickup unix n - n 60 1 pickup
cleanup unix n - n - 0 cleanup
qmgr unix n - n 300 1 qmgr
tlsmgr unix - - n 1000? 1 tlsmgr
rewrite unix - - n - - trivial-rewrite
bounce unix - - n - 0 bounce
defer unix - - n - 0 bounce
trace unix - - n - 0 bounce
verify unix - - n - 1 verify
flush unix n - n 1000? 0 flush
proxymap unix - - n - - proxymap
smtp unix - - n - - smtp
relay unix - - n - - smtp
showq unix n - n - - showq
error unix - - n - - error
retry unix - - n - - error
discard unix - - n - - discard
local unix - n n - - local
virtual unix - n n - - virtual
anvil unix - - n - 1 anvil
scache unix - - n - 1 scache
postlog unix-dgram n - n - 1 postlogd
CONF
}

write_dovecot_conf() {
  mkdir -p "$dir/dovecot/run" "$dir/dovecot/state"
  (umask 027
   {
     printf '%s:{PLAIN}%s:%s:%s::%s\n' "$JVR_POP3_USER" "$JVR_POP3_PASSWORD" "$box_uid" "$box_gid" \
       "$dir/home/$JVR_POP3_USER"
     printf '%s:{PLAIN}%s:%s:%s::%s\n' "$JVR_SMTP_USER" "$JVR_SMTP_PASSWORD" "$box_uid" "$box_gid" \
       "$dir/home/$JVR_SMTP_USER"
   } > "$dir/dovecot/users.tmp"
   mv "$dir/dovecot/users.tmp" "$dir/dovecot/users")
  chgrp dovecot "$dir/dovecot/users"
  cat > "$dovecot_conf" <<CONF
base_dir = $dir/dovecot/run
state_dir = $dir/dovecot/state
instance_name = jvr-$_jvr_hash
protocols = pop3
listen = 127.0.0.1
log_path = $dir/dovecot/dovecot.log
ssl = required
ssl_cert = <$pki/localhost.crt
ssl_key = <$pki/localhost.key
ssl_min_protocol = TLSv1.2
disable_plaintext_auth = yes
auth_mechanisms = plain login
first_valid_uid = 1
mail_location = maildir:~/Maildir
pop3_uidl_format = %08Xu%08Xv
passdb {
  driver = passwd-file
  args = scheme=PLAIN username_format=%u $dir/dovecot/users
}
userdb {
  driver = passwd-file
  args = username_format=%u $dir/dovecot/users
}
service pop3-login {
  inet_listener pop3 {
    address = 127.0.0.1
    port = $pop3_port
  }
  inet_listener pop3s {
    address = 127.0.0.1
    port = $pop3s_port
    ssl = yes
  }
}
service auth {
  unix_listener $dir/postfix/spool/private/auth {
    mode = 0660
    user = postfix
    group = postfix
  }
}
# Failed logins of the tests must not slow down the logins that follow them.
service anvil {
  unix_listener anvil-auth-penalty {
    mode = 0
  }
}
service imap-login {
  inet_listener imap {
    port = 0
  }
  inet_listener imaps {
    port = 0
  }
}
CONF
}

postfix_running() {
  [ -f "$postfix_etc/main.cf" ] && postfix -c "$postfix_etc" status >/dev/null 2>&1
}

dovecot_running() {
  [ -f "$dir/dovecot/run/master.pid" ] && kill -0 "$(cat "$dir/dovecot/run/master.pid")" 2>/dev/null
}

wait_port() {  # port: until something accepts connections there (10 s at most)
  local i
  for i in $(seq 1 100); do
    if (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; then return 0; fi
    sleep 0.1
  done
  echo "mail-servers: nothing listens on 127.0.0.1:$1" >&2
  return 1
}

start_postfix() {
  if postfix_running; then
    postfix -c "$postfix_etc" reload >/dev/null 2>&1  # picks up a changed configuration
    return 0
  fi
  postfix -c "$postfix_etc" start >/dev/null 2>&1
  wait_port "$smtps_port"
  wait_port "$wrongname_port"
}

start_dovecot() {
  if dovecot_running; then
    dovecot -c "$dovecot_conf" reload
    return 0
  fi
  dovecot -c "$dovecot_conf"
  wait_port "$pop3s_port"
  wait_port "$pop3_port"
}

case "${1:-}" in
  start)
    mkdir -p "$dir"
    chmod 0755 "$JVR_STATE_DIR" "$dir"
    make_pki
    make_logins
    mkdir -p "$dir/home/$JVR_POP3_USER"
    chown "$box_uid:$box_gid" "$dir/home/$JVR_POP3_USER"
    write_postfix_conf
    write_dovecot_conf
    write_env
    postfix -c "$postfix_etc" check  # makes the queue folders, where Dovecot puts its login socket
    start_dovecot
    start_postfix
    echo "mail-servers: running on 127.0.0.1 ports $smtps_port-$pop3_port ($dir/env)"
    ;;
  stop)
    if postfix_running; then postfix -c "$postfix_etc" stop >/dev/null 2>&1; fi
    if dovecot_running; then doveadm -c "$dovecot_conf" stop >/dev/null 2>&1 || kill "$(cat "$dir/dovecot/run/master.pid")"; fi
    echo "mail-servers: stopped"
    ;;
  status)
    if postfix_running && dovecot_running; then
      echo "running on 127.0.0.1 ports $smtps_port-$pop3_port"
    else
      echo "stopped"; exit 3
    fi
    ;;
  *)
    echo "usage: $0 start|stop|status" >&2; exit 2 ;;
esac
