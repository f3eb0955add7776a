-- The sums the database keeps (see the embedded database's
-- 006_kept_sums.sql for what they hold): the same tables, kept by
-- statement triggers that add up each statement's rows at once, so a
-- receipt's fifty lines cost one call.

-- Quietly: a trigger to replace that does not exist yet is no news.
SET LOCAL client_min_messages = warning;

CREATE TABLE IF NOT EXISTS tb_KeptSaleSum (
    Kind INTEGER NOT NULL,
    Span TEXT NOT NULL,
    Product TEXT NOT NULL,
    ProUnit TEXT NOT NULL,
    Price BIGINT NOT NULL,
    Num BIGINT NOT NULL DEFAULT 0,
    Amount BIGINT NOT NULL DEFAULT 0,
    Lines BIGINT NOT NULL DEFAULT 0,
    PRIMARY KEY (Kind, Span, Product, ProUnit, Price)
);

CREATE TABLE IF NOT EXISTS tb_KeptReceiptCount (
    Bucket BIGINT PRIMARY KEY,
    Receipts BIGINT NOT NULL DEFAULT 0
);

CREATE TABLE IF NOT EXISTS tb_KeptPaused (
    Paused INTEGER PRIMARY KEY
);

CREATE OR REPLACE FUNCTION tf_kept_detail_added() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF EXISTS (SELECT 1 FROM tb_KeptPaused) THEN
        RETURN NULL;
    END IF;
    INSERT INTO tb_KeptSaleSum (Kind, Span, Product, ProUnit, Price, Num, Amount, Lines)
    SELECT k.Kind, substr(coalesce(m.ReceiptDate, ''), 1, k.Kind), coalesce(t.Product, ''), coalesce(t.ProUnit, ''),
           (coalesce(t.Price, 0) * 1000000)::bigint, sum((coalesce(t.Num, 0) * 1000000)::bigint), sum((coalesce(t.SubTotal, 0) * 1000000)::bigint), count(*)
    FROM added t JOIN tb_ReceiptMain m ON lower(m.ReceiptNO COLLATE "C") = lower(t.ReceiptNO COLLATE "C") CROSS JOIN (VALUES (10), (7), (4)) AS k(Kind)
    WHERE NOT EXISTS (SELECT 1 FROM tb_ReceiptState s WHERE lower(s.ReceiptNO COLLATE "C") = lower(m.ReceiptNO COLLATE "C") AND s.Voided = 1)
    GROUP BY 1, 2, 3, 4, 5 ORDER BY 1, 2, 3, 4, 5
    ON CONFLICT (Kind, Span, Product, ProUnit, Price) DO UPDATE
        SET Num = tb_KeptSaleSum.Num + EXCLUDED.Num, Amount = tb_KeptSaleSum.Amount + EXCLUDED.Amount,
            Lines = tb_KeptSaleSum.Lines + EXCLUDED.Lines;
    RETURN NULL;
END $$;
DROP TRIGGER IF EXISTS tr_kept_detail_added ON tb_ReceiptDetail;
CREATE TRIGGER tr_kept_detail_added AFTER INSERT ON tb_ReceiptDetail
    REFERENCING NEW TABLE AS added
    FOR EACH STATEMENT EXECUTE FUNCTION tf_kept_detail_added();

CREATE OR REPLACE FUNCTION tf_kept_detail_removed() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF EXISTS (SELECT 1 FROM tb_KeptPaused) THEN
        RETURN NULL;
    END IF;
    INSERT INTO tb_KeptSaleSum (Kind, Span, Product, ProUnit, Price, Num, Amount, Lines)
    SELECT k.Kind, substr(coalesce(m.ReceiptDate, ''), 1, k.Kind), coalesce(t.Product, ''), coalesce(t.ProUnit, ''),
           (coalesce(t.Price, 0) * 1000000)::bigint, -sum((coalesce(t.Num, 0) * 1000000)::bigint), -sum((coalesce(t.SubTotal, 0) * 1000000)::bigint), -count(*)
    FROM removed t JOIN tb_ReceiptMain m ON lower(m.ReceiptNO COLLATE "C") = lower(t.ReceiptNO COLLATE "C") CROSS JOIN (VALUES (10), (7), (4)) AS k(Kind)
    WHERE NOT EXISTS (SELECT 1 FROM tb_ReceiptState s WHERE lower(s.ReceiptNO COLLATE "C") = lower(m.ReceiptNO COLLATE "C") AND s.Voided = 1)
    GROUP BY 1, 2, 3, 4, 5 ORDER BY 1, 2, 3, 4, 5
    ON CONFLICT (Kind, Span, Product, ProUnit, Price) DO UPDATE
        SET Num = tb_KeptSaleSum.Num + EXCLUDED.Num, Amount = tb_KeptSaleSum.Amount + EXCLUDED.Amount,
            Lines = tb_KeptSaleSum.Lines + EXCLUDED.Lines;
    RETURN NULL;
END $$;
DROP TRIGGER IF EXISTS tr_kept_detail_removed ON tb_ReceiptDetail;
CREATE TRIGGER tr_kept_detail_removed AFTER DELETE ON tb_ReceiptDetail
    REFERENCING OLD TABLE AS removed
    FOR EACH STATEMENT EXECUTE FUNCTION tf_kept_detail_removed();

CREATE OR REPLACE FUNCTION tf_kept_detail_changed() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF EXISTS (SELECT 1 FROM tb_KeptPaused) THEN
        RETURN NULL;
    END IF;
    INSERT INTO tb_KeptSaleSum (Kind, Span, Product, ProUnit, Price, Num, Amount, Lines)
    SELECT k.Kind, substr(coalesce(m.ReceiptDate, ''), 1, k.Kind), coalesce(t.Product, ''), coalesce(t.ProUnit, ''),
           (coalesce(t.Price, 0) * 1000000)::bigint, -sum((coalesce(t.Num, 0) * 1000000)::bigint), -sum((coalesce(t.SubTotal, 0) * 1000000)::bigint), -count(*)
    FROM removed t JOIN tb_ReceiptMain m ON lower(m.ReceiptNO COLLATE "C") = lower(t.ReceiptNO COLLATE "C") CROSS JOIN (VALUES (10), (7), (4)) AS k(Kind)
    WHERE NOT EXISTS (SELECT 1 FROM tb_ReceiptState s WHERE lower(s.ReceiptNO COLLATE "C") = lower(m.ReceiptNO COLLATE "C") AND s.Voided = 1)
    GROUP BY 1, 2, 3, 4, 5 ORDER BY 1, 2, 3, 4, 5
    ON CONFLICT (Kind, Span, Product, ProUnit, Price) DO UPDATE
        SET Num = tb_KeptSaleSum.Num + EXCLUDED.Num, Amount = tb_KeptSaleSum.Amount + EXCLUDED.Amount,
            Lines = tb_KeptSaleSum.Lines + EXCLUDED.Lines;
    INSERT INTO tb_KeptSaleSum (Kind, Span, Product, ProUnit, Price, Num, Amount, Lines)
    SELECT k.Kind, substr(coalesce(m.ReceiptDate, ''), 1, k.Kind), coalesce(t.Product, ''), coalesce(t.ProUnit, ''),
           (coalesce(t.Price, 0) * 1000000)::bigint, sum((coalesce(t.Num, 0) * 1000000)::bigint), sum((coalesce(t.SubTotal, 0) * 1000000)::bigint), count(*)
    FROM added t JOIN tb_ReceiptMain m ON lower(m.ReceiptNO COLLATE "C") = lower(t.ReceiptNO COLLATE "C") CROSS JOIN (VALUES (10), (7), (4)) AS k(Kind)
    WHERE NOT EXISTS (SELECT 1 FROM tb_ReceiptState s WHERE lower(s.ReceiptNO COLLATE "C") = lower(m.ReceiptNO COLLATE "C") AND s.Voided = 1)
    GROUP BY 1, 2, 3, 4, 5 ORDER BY 1, 2, 3, 4, 5
    ON CONFLICT (Kind, Span, Product, ProUnit, Price) DO UPDATE
        SET Num = tb_KeptSaleSum.Num + EXCLUDED.Num, Amount = tb_KeptSaleSum.Amount + EXCLUDED.Amount,
            Lines = tb_KeptSaleSum.Lines + EXCLUDED.Lines;
    RETURN NULL;
END $$;
DROP TRIGGER IF EXISTS tr_kept_detail_changed ON tb_ReceiptDetail;
CREATE TRIGGER tr_kept_detail_changed AFTER UPDATE ON tb_ReceiptDetail
    REFERENCING OLD TABLE AS removed NEW TABLE AS added
    FOR EACH STATEMENT EXECUTE FUNCTION tf_kept_detail_changed();

CREATE OR REPLACE FUNCTION tf_kept_main_added() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF EXISTS (SELECT 1 FROM tb_KeptPaused) THEN
        RETURN NULL;
    END IF;
    INSERT INTO tb_KeptReceiptCount (Bucket, Receipts)
    SELECT ID / 1024, count(*) FROM added GROUP BY 1 ORDER BY 1
    ON CONFLICT (Bucket) DO UPDATE SET Receipts = tb_KeptReceiptCount.Receipts + EXCLUDED.Receipts;
    INSERT INTO tb_KeptSaleSum (Kind, Span, Product, ProUnit, Price, Num, Amount, Lines)
    SELECT k.Kind, substr(coalesce(t.ReceiptDate, ''), 1, k.Kind), coalesce(d.Product, ''), coalesce(d.ProUnit, ''),
           (coalesce(d.Price, 0) * 1000000)::bigint, sum((coalesce(d.Num, 0) * 1000000)::bigint), sum((coalesce(d.SubTotal, 0) * 1000000)::bigint), count(*)
    FROM added t JOIN tb_ReceiptDetail d ON lower(d.ReceiptNO COLLATE "C") = lower(t.ReceiptNO COLLATE "C") CROSS JOIN (VALUES (10), (7), (4)) AS k(Kind)
    WHERE NOT EXISTS (SELECT 1 FROM tb_ReceiptState s WHERE lower(s.ReceiptNO COLLATE "C") = lower(t.ReceiptNO COLLATE "C") AND s.Voided = 1)
    GROUP BY 1, 2, 3, 4, 5 ORDER BY 1, 2, 3, 4, 5
    ON CONFLICT (Kind, Span, Product, ProUnit, Price) DO UPDATE
        SET Num = tb_KeptSaleSum.Num + EXCLUDED.Num, Amount = tb_KeptSaleSum.Amount + EXCLUDED.Amount,
            Lines = tb_KeptSaleSum.Lines + EXCLUDED.Lines;
    RETURN NULL;
END $$;
DROP TRIGGER IF EXISTS tr_kept_main_added ON tb_ReceiptMain;
CREATE TRIGGER tr_kept_main_added AFTER INSERT ON tb_ReceiptMain
    REFERENCING NEW TABLE AS added
    FOR EACH STATEMENT EXECUTE FUNCTION tf_kept_main_added();

CREATE OR REPLACE FUNCTION tf_kept_main_removed() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF EXISTS (SELECT 1 FROM tb_KeptPaused) THEN
        RETURN NULL;
    END IF;
    INSERT INTO tb_KeptReceiptCount (Bucket, Receipts)
    SELECT ID / 1024, -count(*) FROM removed GROUP BY 1 ORDER BY 1
    ON CONFLICT (Bucket) DO UPDATE SET Receipts = tb_KeptReceiptCount.Receipts + EXCLUDED.Receipts;
    INSERT INTO tb_KeptSaleSum (Kind, Span, Product, ProUnit, Price, Num, Amount, Lines)
    SELECT k.Kind, substr(coalesce(t.ReceiptDate, ''), 1, k.Kind), coalesce(d.Product, ''), coalesce(d.ProUnit, ''),
           (coalesce(d.Price, 0) * 1000000)::bigint, -sum((coalesce(d.Num, 0) * 1000000)::bigint), -sum((coalesce(d.SubTotal, 0) * 1000000)::bigint), -count(*)
    FROM removed t JOIN tb_ReceiptDetail d ON lower(d.ReceiptNO COLLATE "C") = lower(t.ReceiptNO COLLATE "C") CROSS JOIN (VALUES (10), (7), (4)) AS k(Kind)
    WHERE NOT EXISTS (SELECT 1 FROM tb_ReceiptState s WHERE lower(s.ReceiptNO COLLATE "C") = lower(t.ReceiptNO COLLATE "C") AND s.Voided = 1)
    GROUP BY 1, 2, 3, 4, 5 ORDER BY 1, 2, 3, 4, 5
    ON CONFLICT (Kind, Span, Product, ProUnit, Price) DO UPDATE
        SET Num = tb_KeptSaleSum.Num + EXCLUDED.Num, Amount = tb_KeptSaleSum.Amount + EXCLUDED.Amount,
            Lines = tb_KeptSaleSum.Lines + EXCLUDED.Lines;
    RETURN NULL;
END $$;
DROP TRIGGER IF EXISTS tr_kept_main_removed ON tb_ReceiptMain;
CREATE TRIGGER tr_kept_main_removed AFTER DELETE ON tb_ReceiptMain
    REFERENCING OLD TABLE AS removed
    FOR EACH STATEMENT EXECUTE FUNCTION tf_kept_main_removed();

CREATE OR REPLACE FUNCTION tf_kept_main_changed() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF EXISTS (SELECT 1 FROM tb_KeptPaused) THEN
        RETURN NULL;
    END IF;
    INSERT INTO tb_KeptReceiptCount (Bucket, Receipts)
    SELECT ID / 1024, -count(*) FROM removed GROUP BY 1 ORDER BY 1
    ON CONFLICT (Bucket) DO UPDATE SET Receipts = tb_KeptReceiptCount.Receipts + EXCLUDED.Receipts;
    INSERT INTO tb_KeptReceiptCount (Bucket, Receipts)
    SELECT ID / 1024, count(*) FROM added GROUP BY 1 ORDER BY 1
    ON CONFLICT (Bucket) DO UPDATE SET Receipts = tb_KeptReceiptCount.Receipts + EXCLUDED.Receipts;
    INSERT INTO tb_KeptSaleSum (Kind, Span, Product, ProUnit, Price, Num, Amount, Lines)
    SELECT k.Kind, substr(coalesce(t.ReceiptDate, ''), 1, k.Kind), coalesce(d.Product, ''), coalesce(d.ProUnit, ''),
           (coalesce(d.Price, 0) * 1000000)::bigint, -sum((coalesce(d.Num, 0) * 1000000)::bigint), -sum((coalesce(d.SubTotal, 0) * 1000000)::bigint), -count(*)
    FROM removed t JOIN tb_ReceiptDetail d ON lower(d.ReceiptNO COLLATE "C") = lower(t.ReceiptNO COLLATE "C") CROSS JOIN (VALUES (10), (7), (4)) AS k(Kind)
    WHERE NOT EXISTS (SELECT 1 FROM tb_ReceiptState s WHERE lower(s.ReceiptNO COLLATE "C") = lower(t.ReceiptNO COLLATE "C") AND s.Voided = 1)
    GROUP BY 1, 2, 3, 4, 5 ORDER BY 1, 2, 3, 4, 5
    ON CONFLICT (Kind, Span, Product, ProUnit, Price) DO UPDATE
        SET Num = tb_KeptSaleSum.Num + EXCLUDED.Num, Amount = tb_KeptSaleSum.Amount + EXCLUDED.Amount,
            Lines = tb_KeptSaleSum.Lines + EXCLUDED.Lines;
    INSERT INTO tb_KeptSaleSum (Kind, Span, Product, ProUnit, Price, Num, Amount, Lines)
    SELECT k.Kind, substr(coalesce(t.ReceiptDate, ''), 1, k.Kind), coalesce(d.Product, ''), coalesce(d.ProUnit, ''),
           (coalesce(d.Price, 0) * 1000000)::bigint, sum((coalesce(d.Num, 0) * 1000000)::bigint), sum((coalesce(d.SubTotal, 0) * 1000000)::bigint), count(*)
    FROM added t JOIN tb_ReceiptDetail d ON lower(d.ReceiptNO COLLATE "C") = lower(t.ReceiptNO COLLATE "C") CROSS JOIN (VALUES (10), (7), (4)) AS k(Kind)
    WHERE NOT EXISTS (SELECT 1 FROM tb_ReceiptState s WHERE lower(s.ReceiptNO COLLATE "C") = lower(t.ReceiptNO COLLATE "C") AND s.Voided = 1)
    GROUP BY 1, 2, 3, 4, 5 ORDER BY 1, 2, 3, 4, 5
    ON CONFLICT (Kind, Span, Product, ProUnit, Price) DO UPDATE
        SET Num = tb_KeptSaleSum.Num + EXCLUDED.Num, Amount = tb_KeptSaleSum.Amount + EXCLUDED.Amount,
            Lines = tb_KeptSaleSum.Lines + EXCLUDED.Lines;
    RETURN NULL;
END $$;
DROP TRIGGER IF EXISTS tr_kept_main_changed ON tb_ReceiptMain;
CREATE TRIGGER tr_kept_main_changed AFTER UPDATE ON tb_ReceiptMain
    REFERENCING OLD TABLE AS removed NEW TABLE AS added
    FOR EACH STATEMENT EXECUTE FUNCTION tf_kept_main_changed();

CREATE OR REPLACE FUNCTION tf_kept_state_added() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF EXISTS (SELECT 1 FROM tb_KeptPaused) THEN
        RETURN NULL;
    END IF;
    INSERT INTO tb_KeptSaleSum (Kind, Span, Product, ProUnit, Price, Num, Amount, Lines)
    SELECT k.Kind, substr(coalesce(m.ReceiptDate, ''), 1, k.Kind), coalesce(d.Product, ''), coalesce(d.ProUnit, ''),
           (coalesce(d.Price, 0) * 1000000)::bigint, -sum((coalesce(d.Num, 0) * 1000000)::bigint), -sum((coalesce(d.SubTotal, 0) * 1000000)::bigint), -count(*)
    FROM added t JOIN tb_ReceiptMain m ON lower(m.ReceiptNO COLLATE "C") = lower(t.ReceiptNO COLLATE "C")
    JOIN tb_ReceiptDetail d ON lower(d.ReceiptNO COLLATE "C") = lower(m.ReceiptNO COLLATE "C") CROSS JOIN (VALUES (10), (7), (4)) AS k(Kind)
    WHERE t.Voided = 1
    GROUP BY 1, 2, 3, 4, 5 ORDER BY 1, 2, 3, 4, 5
    ON CONFLICT (Kind, Span, Product, ProUnit, Price) DO UPDATE
        SET Num = tb_KeptSaleSum.Num + EXCLUDED.Num, Amount = tb_KeptSaleSum.Amount + EXCLUDED.Amount,
            Lines = tb_KeptSaleSum.Lines + EXCLUDED.Lines;
    RETURN NULL;
END $$;
DROP TRIGGER IF EXISTS tr_kept_state_added ON tb_ReceiptState;
CREATE TRIGGER tr_kept_state_added AFTER INSERT ON tb_ReceiptState
    REFERENCING NEW TABLE AS added
    FOR EACH STATEMENT EXECUTE FUNCTION tf_kept_state_added();

CREATE OR REPLACE FUNCTION tf_kept_state_removed() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF EXISTS (SELECT 1 FROM tb_KeptPaused) THEN
        RETURN NULL;
    END IF;
    INSERT INTO tb_KeptSaleSum (Kind, Span, Product, ProUnit, Price, Num, Amount, Lines)
    SELECT k.Kind, substr(coalesce(m.ReceiptDate, ''), 1, k.Kind), coalesce(d.Product, ''), coalesce(d.ProUnit, ''),
           (coalesce(d.Price, 0) * 1000000)::bigint, sum((coalesce(d.Num, 0) * 1000000)::bigint), sum((coalesce(d.SubTotal, 0) * 1000000)::bigint), count(*)
    FROM removed t JOIN tb_ReceiptMain m ON lower(m.ReceiptNO COLLATE "C") = lower(t.ReceiptNO COLLATE "C")
    JOIN tb_ReceiptDetail d ON lower(d.ReceiptNO COLLATE "C") = lower(m.ReceiptNO COLLATE "C") CROSS JOIN (VALUES (10), (7), (4)) AS k(Kind)
    WHERE t.Voided = 1
    GROUP BY 1, 2, 3, 4, 5 ORDER BY 1, 2, 3, 4, 5
    ON CONFLICT (Kind, Span, Product, ProUnit, Price) DO UPDATE
        SET Num = tb_KeptSaleSum.Num + EXCLUDED.Num, Amount = tb_KeptSaleSum.Amount + EXCLUDED.Amount,
            Lines = tb_KeptSaleSum.Lines + EXCLUDED.Lines;
    RETURN NULL;
END $$;
DROP TRIGGER IF EXISTS tr_kept_state_removed ON tb_ReceiptState;
CREATE TRIGGER tr_kept_state_removed AFTER DELETE ON tb_ReceiptState
    REFERENCING OLD TABLE AS removed
    FOR EACH STATEMENT EXECUTE FUNCTION tf_kept_state_removed();

CREATE OR REPLACE FUNCTION tf_kept_state_changed() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF EXISTS (SELECT 1 FROM tb_KeptPaused) THEN
        RETURN NULL;
    END IF;
    INSERT INTO tb_KeptSaleSum (Kind, Span, Product, ProUnit, Price, Num, Amount, Lines)
    SELECT k.Kind, substr(coalesce(m.ReceiptDate, ''), 1, k.Kind), coalesce(d.Product, ''), coalesce(d.ProUnit, ''),
           (coalesce(d.Price, 0) * 1000000)::bigint, sum((coalesce(d.Num, 0) * 1000000)::bigint), sum((coalesce(d.SubTotal, 0) * 1000000)::bigint), count(*)
    FROM removed t JOIN tb_ReceiptMain m ON lower(m.ReceiptNO COLLATE "C") = lower(t.ReceiptNO COLLATE "C")
    JOIN tb_ReceiptDetail d ON lower(d.ReceiptNO COLLATE "C") = lower(m.ReceiptNO COLLATE "C") CROSS JOIN (VALUES (10), (7), (4)) AS k(Kind)
    WHERE t.Voided = 1
    GROUP BY 1, 2, 3, 4, 5 ORDER BY 1, 2, 3, 4, 5
    ON CONFLICT (Kind, Span, Product, ProUnit, Price) DO UPDATE
        SET Num = tb_KeptSaleSum.Num + EXCLUDED.Num, Amount = tb_KeptSaleSum.Amount + EXCLUDED.Amount,
            Lines = tb_KeptSaleSum.Lines + EXCLUDED.Lines;
    INSERT INTO tb_KeptSaleSum (Kind, Span, Product, ProUnit, Price, Num, Amount, Lines)
    SELECT k.Kind, substr(coalesce(m.ReceiptDate, ''), 1, k.Kind), coalesce(d.Product, ''), coalesce(d.ProUnit, ''),
           (coalesce(d.Price, 0) * 1000000)::bigint, -sum((coalesce(d.Num, 0) * 1000000)::bigint), -sum((coalesce(d.SubTotal, 0) * 1000000)::bigint), -count(*)
    FROM added t JOIN tb_ReceiptMain m ON lower(m.ReceiptNO COLLATE "C") = lower(t.ReceiptNO COLLATE "C")
    JOIN tb_ReceiptDetail d ON lower(d.ReceiptNO COLLATE "C") = lower(m.ReceiptNO COLLATE "C") CROSS JOIN (VALUES (10), (7), (4)) AS k(Kind)
    WHERE t.Voided = 1
    GROUP BY 1, 2, 3, 4, 5 ORDER BY 1, 2, 3, 4, 5
    ON CONFLICT (Kind, Span, Product, ProUnit, Price) DO UPDATE
        SET Num = tb_KeptSaleSum.Num + EXCLUDED.Num, Amount = tb_KeptSaleSum.Amount + EXCLUDED.Amount,
            Lines = tb_KeptSaleSum.Lines + EXCLUDED.Lines;
    RETURN NULL;
END $$;
DROP TRIGGER IF EXISTS tr_kept_state_changed ON tb_ReceiptState;
CREATE TRIGGER tr_kept_state_changed AFTER UPDATE ON tb_ReceiptState
    REFERENCING OLD TABLE AS removed NEW TABLE AS added
    FOR EACH STATEMENT EXECUTE FUNCTION tf_kept_state_changed();

-- The receipts stored before (a database adopted without a version stamp
-- may hold sums already: they are made afresh).
DELETE FROM tb_KeptSaleSum;

DELETE FROM tb_KeptReceiptCount;

INSERT INTO tb_KeptReceiptCount (Bucket, Receipts)
SELECT ID / 1024, count(*) FROM tb_ReceiptMain GROUP BY 1;

INSERT INTO tb_KeptSaleSum (Kind, Span, Product, ProUnit, Price, Num, Amount, Lines)
SELECT k.Kind, substr(coalesce(m.ReceiptDate, ''), 1, k.Kind), coalesce(d.Product, ''), coalesce(d.ProUnit, ''),
           (coalesce(d.Price, 0) * 1000000)::bigint, sum((coalesce(d.Num, 0) * 1000000)::bigint), sum((coalesce(d.SubTotal, 0) * 1000000)::bigint), count(*)
FROM tb_ReceiptMain m JOIN tb_ReceiptDetail d ON lower(d.ReceiptNO COLLATE "C") = lower(m.ReceiptNO COLLATE "C") CROSS JOIN (VALUES (10), (7), (4)) AS k(Kind)
WHERE NOT EXISTS (SELECT 1 FROM tb_ReceiptState s WHERE lower(s.ReceiptNO COLLATE "C") = lower(m.ReceiptNO COLLATE "C") AND s.Voided = 1)
GROUP BY 1, 2, 3, 4, 5;
