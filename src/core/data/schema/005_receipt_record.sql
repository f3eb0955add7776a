-- The record that keeps a shop's receipts accountable: every event of a
-- receipt (stored, changed, voided, deleted, printed, and "adopted" for the
-- receipts a database held before the record existed) is one entry of
-- tb_ReceiptLog, numbered 1, 2, 3 ... without gaps and never changed once
-- written. Each entry holds the digests of the receipt's content after the
-- event and a SHA-256 hash over itself and the entry before it, so a row
-- changed, added or removed outside the program shows (core/audit).
-- (IF NOT EXISTS: a database adopted without a version stamp may have them.)
CREATE TABLE IF NOT EXISTS tb_ReceiptLog (
    Seq INTEGER PRIMARY KEY,
    Event TEXT NOT NULL DEFAULT '',
    ReceiptNO TEXT NOT NULL DEFAULT '',
    PrevReceiptNO TEXT NOT NULL DEFAULT '',
    UserName TEXT NOT NULL DEFAULT '',
    EventTime TEXT NOT NULL DEFAULT '',
    Detail TEXT NOT NULL DEFAULT '',
    Total TEXT NOT NULL DEFAULT '',
    LineCount INTEGER NOT NULL DEFAULT 0,
    HeaderDigest TEXT NOT NULL DEFAULT '',
    LinesDigest TEXT NOT NULL DEFAULT '',
    PrevHash TEXT NOT NULL DEFAULT '',
    Hash TEXT NOT NULL DEFAULT ''
);

CREATE INDEX IF NOT EXISTS ix_ReceiptLog_ReceiptNO ON tb_ReceiptLog (ReceiptNO COLLATE NOCASE);

-- What the record says of each receipt now, for the list and the
-- statistics: whether it is voided (why, by whom, when) and how often it
-- was printed. A row exists once a receipt was voided or printed.
CREATE TABLE IF NOT EXISTS tb_ReceiptState (
    ReceiptNO TEXT NOT NULL PRIMARY KEY COLLATE NOCASE,
    Voided INTEGER NOT NULL DEFAULT 0,
    VoidReason TEXT NOT NULL DEFAULT '',
    VoidUser TEXT NOT NULL DEFAULT '',
    VoidTime TEXT NOT NULL DEFAULT '',
    PrintCount INTEGER NOT NULL DEFAULT 0
);

-- The earlier versions of receipts: the content a change replaced or a
-- deletion removed, in the record's canonical form, with the entry that
-- replaced it.
CREATE TABLE IF NOT EXISTS tb_ReceiptVersion (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    ReceiptNO TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    LogSeq INTEGER NOT NULL DEFAULT 0,
    Content TEXT NOT NULL DEFAULT ''
);

CREATE INDEX IF NOT EXISTS ix_ReceiptVersion_ReceiptNO ON tb_ReceiptVersion (ReceiptNO COLLATE NOCASE);

-- One row, id 1: AdoptPending is 1 until the first start after this
-- upgrade has sealed the receipts already stored.
CREATE TABLE IF NOT EXISTS tb_ReceiptLogSetup (
    id INTEGER PRIMARY KEY,
    AdoptPending INTEGER NOT NULL DEFAULT 0
);

INSERT OR IGNORE INTO tb_ReceiptLogSetup (id, AdoptPending) VALUES (1, 1);
