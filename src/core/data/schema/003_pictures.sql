-- The logo and QR code pictures chosen in the print settings, kept in the
-- database by the name the settings store ("Data/Images/<name>"), so that
-- every desk sharing a server prints the same pictures. A database on a
-- single computer keeps them here too, which a backup then carries along.
CREATE TABLE IF NOT EXISTS tb_Picture (
    Name TEXT NOT NULL PRIMARY KEY,
    Data BLOB NOT NULL
);
