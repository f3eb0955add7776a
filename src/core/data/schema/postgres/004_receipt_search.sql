-- Finding any receipt in a moment: each receipt keeps the text it is found
-- by (number, paying party, remarks, products, total; folded to lower case
-- and narrow characters by the program), indexed in trigrams (pg_trgm) so
-- that any part of three characters or more is found without reading
-- every receipt. Receipts stored before get the same text, folded in A-Z
-- only. Without the pg_trgm extension (a server that does not offer it)
-- the search still works, reading the receipts.
ALTER TABLE tb_ReceiptMain ADD COLUMN SearchText TEXT NOT NULL DEFAULT '';

UPDATE tb_ReceiptMain m SET SearchText = lower(m.ReceiptNO collate "C") || ' ' || lower(m.PayUnit collate "C") || ' ' || lower(m.Remark collate "C") || ' ' || to_char(m.TotalMoney, 'FM999999999999990.00') || ' ' || coalesce((SELECT string_agg(lower(d.Product collate "C") || ' ' || lower(d.Remark collate "C"), ' ') FROM tb_ReceiptDetail d WHERE lower(d.ReceiptNO collate "C") = lower(m.ReceiptNO collate "C")), '');

DO $$ BEGIN CREATE EXTENSION IF NOT EXISTS pg_trgm; EXCEPTION WHEN OTHERS THEN NULL; END $$;

DO $$ BEGIN IF EXISTS (SELECT 1 FROM pg_extension WHERE extname = 'pg_trgm') THEN CREATE INDEX IF NOT EXISTS ix_ReceiptMain_SearchText ON tb_ReceiptMain USING gin (SearchText gin_trgm_ops); END IF; END $$;
