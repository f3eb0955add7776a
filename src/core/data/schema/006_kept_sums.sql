-- Sums the database keeps as receipts are stored, changed, voided and
-- deleted, in the same transaction (by the triggers below), so that the
-- statistics and the receipt list need not read every line or receipt.
--
-- tb_KeptSaleSum: the lines of the receipts that count (not voided) added
-- up per span, product name, unit and unit price: quantity, amount and
-- number of lines. Kind is the span's length: 10 a day ("yyyy-MM-dd"), 7 a
-- month ("yyyy-MM"), 4 a year. Money and quantities are whole millionths,
-- so every sum is exact. A row whose lines all went keeps Lines = 0 and is
-- not read.
-- tb_KeptReceiptCount: how many receipts have an ID in each run of 1024
-- IDs (Bucket = ID / 1024): the list finds any position without counting.
-- tb_KeptPaused: holds a row while a bulk copy or a rebuild fills the sums
-- itself in one pass, inside its own transaction (no other desk sees it).
-- Every table named tb_Kept... is made from the others: copies leave them
-- out and build them again.
CREATE TABLE IF NOT EXISTS tb_KeptSaleSum (
    Kind INTEGER NOT NULL,
    Span TEXT NOT NULL,
    Product TEXT NOT NULL,
    ProUnit TEXT NOT NULL,
    Price INTEGER NOT NULL,
    Num INTEGER NOT NULL DEFAULT 0,
    Amount INTEGER NOT NULL DEFAULT 0,
    Lines INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (Kind, Span, Product, ProUnit, Price)
) WITHOUT ROWID;

CREATE TABLE IF NOT EXISTS tb_KeptReceiptCount (
    Bucket INTEGER PRIMARY KEY,
    Receipts INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE IF NOT EXISTS tb_KeptPaused (
    Paused INTEGER PRIMARY KEY
);

-- A line stored, removed or changed: its receipt's spans (when the receipt
-- is stored and counts).
CREATE TRIGGER IF NOT EXISTS tr_Kept_DetailAdded AFTER INSERT ON tb_ReceiptDetail
WHEN NOT EXISTS (SELECT 1 FROM tb_KeptPaused)
BEGIN
    INSERT INTO tb_KeptSaleSum (Kind, Span, Product, ProUnit, Price, Num, Amount, Lines)
    SELECT k.Kind, substr(coalesce(m.ReceiptDate, ''), 1, k.Kind), coalesce(NEW.Product, ''), coalesce(NEW.ProUnit, ''),
           CAST(round(coalesce(NEW.Price, 0) * 1000000) AS INTEGER), CAST(round(coalesce(NEW.Num, 0) * 1000000) AS INTEGER),
           CAST(round(coalesce(NEW.SubTotal, 0) * 1000000) AS INTEGER), 1
    FROM tb_ReceiptMain m, (SELECT 10 AS Kind UNION ALL SELECT 7 UNION ALL SELECT 4) k
    WHERE m.ReceiptNO = NEW.ReceiptNO
      AND NOT EXISTS (SELECT 1 FROM tb_ReceiptState s WHERE s.ReceiptNO = m.ReceiptNO AND s.Voided = 1)
    ON CONFLICT (Kind, Span, Product, ProUnit, Price) DO UPDATE
        SET Num = Num + excluded.Num, Amount = Amount + excluded.Amount, Lines = Lines + excluded.Lines;
END;

CREATE TRIGGER IF NOT EXISTS tr_Kept_DetailRemoved AFTER DELETE ON tb_ReceiptDetail
WHEN NOT EXISTS (SELECT 1 FROM tb_KeptPaused)
BEGIN
    INSERT INTO tb_KeptSaleSum (Kind, Span, Product, ProUnit, Price, Num, Amount, Lines)
    SELECT k.Kind, substr(coalesce(m.ReceiptDate, ''), 1, k.Kind), coalesce(OLD.Product, ''), coalesce(OLD.ProUnit, ''),
           CAST(round(coalesce(OLD.Price, 0) * 1000000) AS INTEGER), -CAST(round(coalesce(OLD.Num, 0) * 1000000) AS INTEGER),
           -CAST(round(coalesce(OLD.SubTotal, 0) * 1000000) AS INTEGER), -1
    FROM tb_ReceiptMain m, (SELECT 10 AS Kind UNION ALL SELECT 7 UNION ALL SELECT 4) k
    WHERE m.ReceiptNO = OLD.ReceiptNO
      AND NOT EXISTS (SELECT 1 FROM tb_ReceiptState s WHERE s.ReceiptNO = m.ReceiptNO AND s.Voided = 1)
    ON CONFLICT (Kind, Span, Product, ProUnit, Price) DO UPDATE
        SET Num = Num + excluded.Num, Amount = Amount + excluded.Amount, Lines = Lines + excluded.Lines;
END;

CREATE TRIGGER IF NOT EXISTS tr_Kept_DetailChanged AFTER UPDATE OF ReceiptNO, Product, ProUnit, Price, Num, SubTotal ON tb_ReceiptDetail
WHEN NOT EXISTS (SELECT 1 FROM tb_KeptPaused)
BEGIN
    INSERT INTO tb_KeptSaleSum (Kind, Span, Product, ProUnit, Price, Num, Amount, Lines)
    SELECT k.Kind, substr(coalesce(m.ReceiptDate, ''), 1, k.Kind), coalesce(OLD.Product, ''), coalesce(OLD.ProUnit, ''),
           CAST(round(coalesce(OLD.Price, 0) * 1000000) AS INTEGER), -CAST(round(coalesce(OLD.Num, 0) * 1000000) AS INTEGER),
           -CAST(round(coalesce(OLD.SubTotal, 0) * 1000000) AS INTEGER), -1
    FROM tb_ReceiptMain m, (SELECT 10 AS Kind UNION ALL SELECT 7 UNION ALL SELECT 4) k
    WHERE m.ReceiptNO = OLD.ReceiptNO
      AND NOT EXISTS (SELECT 1 FROM tb_ReceiptState s WHERE s.ReceiptNO = m.ReceiptNO AND s.Voided = 1)
    ON CONFLICT (Kind, Span, Product, ProUnit, Price) DO UPDATE
        SET Num = Num + excluded.Num, Amount = Amount + excluded.Amount, Lines = Lines + excluded.Lines;
    INSERT INTO tb_KeptSaleSum (Kind, Span, Product, ProUnit, Price, Num, Amount, Lines)
    SELECT k.Kind, substr(coalesce(m.ReceiptDate, ''), 1, k.Kind), coalesce(NEW.Product, ''), coalesce(NEW.ProUnit, ''),
           CAST(round(coalesce(NEW.Price, 0) * 1000000) AS INTEGER), CAST(round(coalesce(NEW.Num, 0) * 1000000) AS INTEGER),
           CAST(round(coalesce(NEW.SubTotal, 0) * 1000000) AS INTEGER), 1
    FROM tb_ReceiptMain m, (SELECT 10 AS Kind UNION ALL SELECT 7 UNION ALL SELECT 4) k
    WHERE m.ReceiptNO = NEW.ReceiptNO
      AND NOT EXISTS (SELECT 1 FROM tb_ReceiptState s WHERE s.ReceiptNO = m.ReceiptNO AND s.Voided = 1)
    ON CONFLICT (Kind, Span, Product, ProUnit, Price) DO UPDATE
        SET Num = Num + excluded.Num, Amount = Amount + excluded.Amount, Lines = Lines + excluded.Lines;
END;

-- A receipt stored or deleted: its count, and the lines already under its
-- number (a receipt is written before its lines, so these are rare).
CREATE TRIGGER IF NOT EXISTS tr_Kept_MainAdded AFTER INSERT ON tb_ReceiptMain
WHEN NOT EXISTS (SELECT 1 FROM tb_KeptPaused)
BEGIN
    INSERT INTO tb_KeptReceiptCount (Bucket, Receipts) VALUES (NEW.ID / 1024, 1)
    ON CONFLICT (Bucket) DO UPDATE SET Receipts = Receipts + 1;
    INSERT INTO tb_KeptSaleSum (Kind, Span, Product, ProUnit, Price, Num, Amount, Lines)
    SELECT k.Kind, substr(coalesce(NEW.ReceiptDate, ''), 1, k.Kind), coalesce(d.Product, ''), coalesce(d.ProUnit, ''),
           CAST(round(coalesce(d.Price, 0) * 1000000) AS INTEGER), sum(CAST(round(coalesce(d.Num, 0) * 1000000) AS INTEGER)),
           sum(CAST(round(coalesce(d.SubTotal, 0) * 1000000) AS INTEGER)), count(*)
    FROM tb_ReceiptDetail d, (SELECT 10 AS Kind UNION ALL SELECT 7 UNION ALL SELECT 4) k
    WHERE d.ReceiptNO = NEW.ReceiptNO
      AND NOT EXISTS (SELECT 1 FROM tb_ReceiptState s WHERE s.ReceiptNO = NEW.ReceiptNO AND s.Voided = 1)
    GROUP BY 1, 2, 3, 4, 5
    ON CONFLICT (Kind, Span, Product, ProUnit, Price) DO UPDATE
        SET Num = Num + excluded.Num, Amount = Amount + excluded.Amount, Lines = Lines + excluded.Lines;
END;

CREATE TRIGGER IF NOT EXISTS tr_Kept_MainRemoved AFTER DELETE ON tb_ReceiptMain
WHEN NOT EXISTS (SELECT 1 FROM tb_KeptPaused)
BEGIN
    INSERT INTO tb_KeptReceiptCount (Bucket, Receipts) VALUES (OLD.ID / 1024, -1)
    ON CONFLICT (Bucket) DO UPDATE SET Receipts = Receipts - 1;
    INSERT INTO tb_KeptSaleSum (Kind, Span, Product, ProUnit, Price, Num, Amount, Lines)
    SELECT k.Kind, substr(coalesce(OLD.ReceiptDate, ''), 1, k.Kind), coalesce(d.Product, ''), coalesce(d.ProUnit, ''),
           CAST(round(coalesce(d.Price, 0) * 1000000) AS INTEGER), -sum(CAST(round(coalesce(d.Num, 0) * 1000000) AS INTEGER)),
           -sum(CAST(round(coalesce(d.SubTotal, 0) * 1000000) AS INTEGER)), -count(*)
    FROM tb_ReceiptDetail d, (SELECT 10 AS Kind UNION ALL SELECT 7 UNION ALL SELECT 4) k
    WHERE d.ReceiptNO = OLD.ReceiptNO
      AND NOT EXISTS (SELECT 1 FROM tb_ReceiptState s WHERE s.ReceiptNO = OLD.ReceiptNO AND s.Voided = 1)
    GROUP BY 1, 2, 3, 4, 5
    ON CONFLICT (Kind, Span, Product, ProUnit, Price) DO UPDATE
        SET Num = Num + excluded.Num, Amount = Amount + excluded.Amount, Lines = Lines + excluded.Lines;
END;

CREATE TRIGGER IF NOT EXISTS tr_Kept_MainChanged AFTER UPDATE OF ID, ReceiptNO, ReceiptDate ON tb_ReceiptMain
WHEN NOT EXISTS (SELECT 1 FROM tb_KeptPaused)
BEGIN
    INSERT INTO tb_KeptReceiptCount (Bucket, Receipts) VALUES (OLD.ID / 1024, -1)
    ON CONFLICT (Bucket) DO UPDATE SET Receipts = Receipts - 1;
    INSERT INTO tb_KeptReceiptCount (Bucket, Receipts) VALUES (NEW.ID / 1024, 1)
    ON CONFLICT (Bucket) DO UPDATE SET Receipts = Receipts + 1;
    INSERT INTO tb_KeptSaleSum (Kind, Span, Product, ProUnit, Price, Num, Amount, Lines)
    SELECT k.Kind, substr(coalesce(OLD.ReceiptDate, ''), 1, k.Kind), coalesce(d.Product, ''), coalesce(d.ProUnit, ''),
           CAST(round(coalesce(d.Price, 0) * 1000000) AS INTEGER), -sum(CAST(round(coalesce(d.Num, 0) * 1000000) AS INTEGER)),
           -sum(CAST(round(coalesce(d.SubTotal, 0) * 1000000) AS INTEGER)), -count(*)
    FROM tb_ReceiptDetail d, (SELECT 10 AS Kind UNION ALL SELECT 7 UNION ALL SELECT 4) k
    WHERE d.ReceiptNO = OLD.ReceiptNO
      AND NOT EXISTS (SELECT 1 FROM tb_ReceiptState s WHERE s.ReceiptNO = OLD.ReceiptNO AND s.Voided = 1)
    GROUP BY 1, 2, 3, 4, 5
    ON CONFLICT (Kind, Span, Product, ProUnit, Price) DO UPDATE
        SET Num = Num + excluded.Num, Amount = Amount + excluded.Amount, Lines = Lines + excluded.Lines;
    INSERT INTO tb_KeptSaleSum (Kind, Span, Product, ProUnit, Price, Num, Amount, Lines)
    SELECT k.Kind, substr(coalesce(NEW.ReceiptDate, ''), 1, k.Kind), coalesce(d.Product, ''), coalesce(d.ProUnit, ''),
           CAST(round(coalesce(d.Price, 0) * 1000000) AS INTEGER), sum(CAST(round(coalesce(d.Num, 0) * 1000000) AS INTEGER)),
           sum(CAST(round(coalesce(d.SubTotal, 0) * 1000000) AS INTEGER)), count(*)
    FROM tb_ReceiptDetail d, (SELECT 10 AS Kind UNION ALL SELECT 7 UNION ALL SELECT 4) k
    WHERE d.ReceiptNO = NEW.ReceiptNO
      AND NOT EXISTS (SELECT 1 FROM tb_ReceiptState s WHERE s.ReceiptNO = NEW.ReceiptNO AND s.Voided = 1)
    GROUP BY 1, 2, 3, 4, 5
    ON CONFLICT (Kind, Span, Product, ProUnit, Price) DO UPDATE
        SET Num = Num + excluded.Num, Amount = Amount + excluded.Amount, Lines = Lines + excluded.Lines;
END;

-- A receipt voided leaves the sums; a state that no longer says voided
-- (removed, or changed by hand) brings it back.
CREATE TRIGGER IF NOT EXISTS tr_Kept_StateAdded AFTER INSERT ON tb_ReceiptState
WHEN NEW.Voided = 1 AND NOT EXISTS (SELECT 1 FROM tb_KeptPaused)
BEGIN
    INSERT INTO tb_KeptSaleSum (Kind, Span, Product, ProUnit, Price, Num, Amount, Lines)
    SELECT k.Kind, substr(coalesce(m.ReceiptDate, ''), 1, k.Kind), coalesce(d.Product, ''), coalesce(d.ProUnit, ''),
           CAST(round(coalesce(d.Price, 0) * 1000000) AS INTEGER), -sum(CAST(round(coalesce(d.Num, 0) * 1000000) AS INTEGER)),
           -sum(CAST(round(coalesce(d.SubTotal, 0) * 1000000) AS INTEGER)), -count(*)
    FROM tb_ReceiptMain m JOIN tb_ReceiptDetail d ON d.ReceiptNO = m.ReceiptNO,
         (SELECT 10 AS Kind UNION ALL SELECT 7 UNION ALL SELECT 4) k
    WHERE m.ReceiptNO = NEW.ReceiptNO
    GROUP BY 1, 2, 3, 4, 5
    ON CONFLICT (Kind, Span, Product, ProUnit, Price) DO UPDATE
        SET Num = Num + excluded.Num, Amount = Amount + excluded.Amount, Lines = Lines + excluded.Lines;
END;

CREATE TRIGGER IF NOT EXISTS tr_Kept_StateRemoved AFTER DELETE ON tb_ReceiptState
WHEN OLD.Voided = 1 AND NOT EXISTS (SELECT 1 FROM tb_KeptPaused)
BEGIN
    INSERT INTO tb_KeptSaleSum (Kind, Span, Product, ProUnit, Price, Num, Amount, Lines)
    SELECT k.Kind, substr(coalesce(m.ReceiptDate, ''), 1, k.Kind), coalesce(d.Product, ''), coalesce(d.ProUnit, ''),
           CAST(round(coalesce(d.Price, 0) * 1000000) AS INTEGER), sum(CAST(round(coalesce(d.Num, 0) * 1000000) AS INTEGER)),
           sum(CAST(round(coalesce(d.SubTotal, 0) * 1000000) AS INTEGER)), count(*)
    FROM tb_ReceiptMain m JOIN tb_ReceiptDetail d ON d.ReceiptNO = m.ReceiptNO,
         (SELECT 10 AS Kind UNION ALL SELECT 7 UNION ALL SELECT 4) k
    WHERE m.ReceiptNO = OLD.ReceiptNO
    GROUP BY 1, 2, 3, 4, 5
    ON CONFLICT (Kind, Span, Product, ProUnit, Price) DO UPDATE
        SET Num = Num + excluded.Num, Amount = Amount + excluded.Amount, Lines = Lines + excluded.Lines;
END;

CREATE TRIGGER IF NOT EXISTS tr_Kept_StateChanged AFTER UPDATE OF ReceiptNO, Voided ON tb_ReceiptState
WHEN (OLD.Voided = 1 OR NEW.Voided = 1) AND NOT EXISTS (SELECT 1 FROM tb_KeptPaused)
BEGIN
    INSERT INTO tb_KeptSaleSum (Kind, Span, Product, ProUnit, Price, Num, Amount, Lines)
    SELECT k.Kind, substr(coalesce(m.ReceiptDate, ''), 1, k.Kind), coalesce(d.Product, ''), coalesce(d.ProUnit, ''),
           CAST(round(coalesce(d.Price, 0) * 1000000) AS INTEGER), sum(CAST(round(coalesce(d.Num, 0) * 1000000) AS INTEGER)),
           sum(CAST(round(coalesce(d.SubTotal, 0) * 1000000) AS INTEGER)), count(*)
    FROM tb_ReceiptMain m JOIN tb_ReceiptDetail d ON d.ReceiptNO = m.ReceiptNO,
         (SELECT 10 AS Kind UNION ALL SELECT 7 UNION ALL SELECT 4) k
    WHERE m.ReceiptNO = OLD.ReceiptNO AND OLD.Voided = 1
    GROUP BY 1, 2, 3, 4, 5
    ON CONFLICT (Kind, Span, Product, ProUnit, Price) DO UPDATE
        SET Num = Num + excluded.Num, Amount = Amount + excluded.Amount, Lines = Lines + excluded.Lines;
    INSERT INTO tb_KeptSaleSum (Kind, Span, Product, ProUnit, Price, Num, Amount, Lines)
    SELECT k.Kind, substr(coalesce(m.ReceiptDate, ''), 1, k.Kind), coalesce(d.Product, ''), coalesce(d.ProUnit, ''),
           CAST(round(coalesce(d.Price, 0) * 1000000) AS INTEGER), -sum(CAST(round(coalesce(d.Num, 0) * 1000000) AS INTEGER)),
           -sum(CAST(round(coalesce(d.SubTotal, 0) * 1000000) AS INTEGER)), -count(*)
    FROM tb_ReceiptMain m JOIN tb_ReceiptDetail d ON d.ReceiptNO = m.ReceiptNO,
         (SELECT 10 AS Kind UNION ALL SELECT 7 UNION ALL SELECT 4) k
    WHERE m.ReceiptNO = NEW.ReceiptNO AND NEW.Voided = 1
    GROUP BY 1, 2, 3, 4, 5
    ON CONFLICT (Kind, Span, Product, ProUnit, Price) DO UPDATE
        SET Num = Num + excluded.Num, Amount = Amount + excluded.Amount, Lines = Lines + excluded.Lines;
END;

-- The receipts stored before (a database adopted without a version stamp
-- may hold sums already: they are made afresh).
DELETE FROM tb_KeptSaleSum;

DELETE FROM tb_KeptReceiptCount;

INSERT INTO tb_KeptReceiptCount (Bucket, Receipts)
SELECT ID / 1024, count(*) FROM tb_ReceiptMain GROUP BY 1;

INSERT INTO tb_KeptSaleSum (Kind, Span, Product, ProUnit, Price, Num, Amount, Lines)
SELECT k.Kind, substr(coalesce(m.ReceiptDate, ''), 1, k.Kind), coalesce(d.Product, ''), coalesce(d.ProUnit, ''),
       CAST(round(coalesce(d.Price, 0) * 1000000) AS INTEGER), sum(CAST(round(coalesce(d.Num, 0) * 1000000) AS INTEGER)),
       sum(CAST(round(coalesce(d.SubTotal, 0) * 1000000) AS INTEGER)), count(*)
FROM tb_ReceiptMain m JOIN tb_ReceiptDetail d ON d.ReceiptNO = m.ReceiptNO,
     (SELECT 10 AS Kind UNION ALL SELECT 7 UNION ALL SELECT 4) k
WHERE NOT EXISTS (SELECT 1 FROM tb_ReceiptState s WHERE s.ReceiptNO = m.ReceiptNO AND s.Voided = 1)
GROUP BY 1, 2, 3, 4, 5;
