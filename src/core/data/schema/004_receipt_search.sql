-- Finding any receipt in a moment: each receipt keeps the text it is found
-- by (number, paying party, remarks, products, total; folded to lower case
-- and narrow characters by the program), indexed in trigrams so that any
-- part of three characters or more is found without reading every receipt.
-- Receipts stored before get the same text, folded in A-Z only.
ALTER TABLE tb_ReceiptMain ADD COLUMN SearchText TEXT NOT NULL DEFAULT '';

UPDATE tb_ReceiptMain SET SearchText = lower(ReceiptNO) || ' ' || lower(PayUnit) || ' ' || lower(Remark) || ' ' || printf('%.2f', TotalMoney) || ' ' || coalesce((SELECT group_concat(lower(d.Product) || ' ' || lower(d.Remark), ' ') FROM tb_ReceiptDetail d WHERE d.ReceiptNO = tb_ReceiptMain.ReceiptNO), '');

CREATE VIRTUAL TABLE tb_ReceiptSearch USING fts5(SearchText, content='tb_ReceiptMain', content_rowid='ID', tokenize='trigram');

INSERT INTO tb_ReceiptSearch(tb_ReceiptSearch) VALUES ('rebuild');

-- The index follows every change of a receipt (one line each: the
-- migration splits statements at lines that end with ';').
CREATE TRIGGER tb_ReceiptMain_search_insert AFTER INSERT ON tb_ReceiptMain BEGIN INSERT INTO tb_ReceiptSearch(rowid, SearchText) VALUES (new.ID, new.SearchText); END;

CREATE TRIGGER tb_ReceiptMain_search_delete AFTER DELETE ON tb_ReceiptMain BEGIN INSERT INTO tb_ReceiptSearch(tb_ReceiptSearch, rowid, SearchText) VALUES ('delete', old.ID, old.SearchText); END;

CREATE TRIGGER tb_ReceiptMain_search_update AFTER UPDATE OF SearchText ON tb_ReceiptMain BEGIN INSERT INTO tb_ReceiptSearch(tb_ReceiptSearch, rowid, SearchText) VALUES ('delete', old.ID, old.SearchText); INSERT INTO tb_ReceiptSearch(rowid, SearchText) VALUES (new.ID, new.SearchText); END;
