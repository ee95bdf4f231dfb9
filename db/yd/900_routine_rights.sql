-- Every routine of the schema keeps the rules of db/common/routine_rights.sql.
\ir ../common/routine_rights.sql
