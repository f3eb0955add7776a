-- The receipt numbering shared by every desk of a database on a server:
-- prefix, date switch and the next sequence, in a single row, id 1. It is
-- locked and advanced in the transaction that stores a receipt, so desks
-- take their numbers one after the other. A single-computer program keeps
-- its numbering in the settings file and leaves this table empty; it exists
-- here too so that both databases have the same tables. (IF NOT EXISTS: a
-- database adopted without a version stamp may have it already.)
CREATE TABLE IF NOT EXISTS tb_ReceiptNumbering (
    id INTEGER PRIMARY KEY,
    PreCustom TEXT NOT NULL DEFAULT '',
    PreDate INTEGER NOT NULL DEFAULT 0,
    BeginNum TEXT NOT NULL DEFAULT ''
);
