-- The receipt numbering shared by every desk: prefix, date switch and the
-- next sequence, in a single row, id 1 (see the embedded database's
-- 002_receipt_numbering.sql).
CREATE TABLE IF NOT EXISTS tb_ReceiptNumbering (
    id INTEGER PRIMARY KEY,
    PreCustom TEXT NOT NULL DEFAULT '',
    PreDate INTEGER NOT NULL DEFAULT 0,
    BeginNum TEXT NOT NULL DEFAULT ''
);
