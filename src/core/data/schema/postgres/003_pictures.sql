-- The logo and QR code pictures chosen in the print settings, kept in the
-- database by the name the settings store ("Data/Images/<name>"), so that
-- every desk sharing the server prints the same pictures.
CREATE TABLE IF NOT EXISTS tb_Picture (
    Name TEXT NOT NULL PRIMARY KEY,
    Data BYTEA NOT NULL
);
