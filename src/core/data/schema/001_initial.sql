-- The initial schema with the rows every database needs.
--
-- Statements end with ';' at the end of a line (see Schema.cpp); a ';' in
-- the middle of a line does not end a statement.
--
-- IDs use AUTOINCREMENT so a number is never handed out twice: the receipt
-- list is ordered by ID descending and an edited receipt (deleted and
-- inserted again) must move to the top. Money, quantities and prices are
-- written already rounded to two decimals.

CREATE TABLE tb_User (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    UserName TEXT NOT NULL DEFAULT '',
    RealName TEXT NOT NULL DEFAULT '',
    PWD TEXT NOT NULL DEFAULT '',
    Power TEXT NOT NULL DEFAULT '',
    Status TEXT NOT NULL DEFAULT ''
);

-- Receipt numbers never repeat, not even in another letter case.
CREATE TABLE tb_ReceiptMain (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    ReceiptNO TEXT NOT NULL DEFAULT '' UNIQUE COLLATE NOCASE,
    ReceiptDate TEXT NOT NULL DEFAULT '',
    PayUnit TEXT NOT NULL DEFAULT '',
    PayUnitPhone TEXT NOT NULL DEFAULT '',
    PayUnitAddress TEXT NOT NULL DEFAULT '',
    PayType TEXT NOT NULL DEFAULT '',
    Accountant TEXT NOT NULL DEFAULT '',
    Payee TEXT NOT NULL DEFAULT '',
    TotalMoney REAL NOT NULL DEFAULT 0,
    TotalMoneyBig TEXT NOT NULL DEFAULT '',
    Remark TEXT NOT NULL DEFAULT ''
);

CREATE INDEX ix_ReceiptMain_ReceiptDate ON tb_ReceiptMain (ReceiptDate);

-- Lines find their receipt by number with the same rule as the header.
CREATE TABLE tb_ReceiptDetail (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    [index] INTEGER NOT NULL DEFAULT 0,
    ReceiptNO TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Product TEXT NOT NULL DEFAULT '',
    ProUnit TEXT NOT NULL DEFAULT '',
    Price REAL NOT NULL DEFAULT 0,
    Num REAL NOT NULL DEFAULT 0,
    SubTotal REAL NOT NULL DEFAULT 0,
    Remark TEXT NOT NULL DEFAULT '',
    Money9 TEXT NOT NULL DEFAULT '',
    Money8 TEXT NOT NULL DEFAULT '',
    Money7 TEXT NOT NULL DEFAULT '',
    Money6 TEXT NOT NULL DEFAULT '',
    Money5 TEXT NOT NULL DEFAULT '',
    Money4 TEXT NOT NULL DEFAULT '',
    Money3 TEXT NOT NULL DEFAULT '',
    Money2 TEXT NOT NULL DEFAULT '',
    Money1 TEXT NOT NULL DEFAULT ''
);

CREATE INDEX ix_ReceiptDetail_ReceiptNO ON tb_ReceiptDetail (ReceiptNO);

CREATE TABLE tb_Product (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Code TEXT NOT NULL DEFAULT '',
    Name TEXT NOT NULL DEFAULT '',
    Unit TEXT NOT NULL DEFAULT '',
    Price REAL NOT NULL DEFAULT 0,
    Remark TEXT NOT NULL DEFAULT ''
);

CREATE TABLE tb_PayUnit (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT NOT NULL DEFAULT '',
    Phone TEXT NOT NULL DEFAULT '',
    Address TEXT NOT NULL DEFAULT ''
);

CREATE TABLE tb_ProductUnit (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT NOT NULL DEFAULT ''
);

CREATE TABLE tb_PayType (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT NOT NULL DEFAULT ''
);

CREATE TABLE tb_Accountant (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT NOT NULL DEFAULT ''
);

CREATE TABLE tb_Payee (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT NOT NULL DEFAULT ''
);

CREATE TABLE tb_Remark (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT NOT NULL DEFAULT ''
);

-- A single row, id 1.
CREATE TABLE tb_PrintSetting (
    id INTEGER PRIMARY KEY,
    Logo TEXT NOT NULL DEFAULT '',
    QRCode TEXT NOT NULL DEFAULT '',
    ReceiptTitle TEXT NOT NULL DEFAULT '',
    BottomRemark TEXT NOT NULL DEFAULT ''
);

-- The administrator's empty password is hashed when the file is created.
INSERT INTO tb_User (UserName, RealName, PWD, Power, Status)
VALUES ('admin', '管理员', '', '管理员', '有效');

INSERT INTO tb_PrintSetting (id, Logo, QRCode, ReceiptTitle, BottomRemark)
VALUES (1, '', '', '收 款 收 据', '');

-- Drop-downs list the newest entry first, so the most common entry goes in
-- last.
INSERT INTO tb_PayType (Name) VALUES ('支付宝');
INSERT INTO tb_PayType (Name) VALUES ('微信');
INSERT INTO tb_PayType (Name) VALUES ('转账');
INSERT INTO tb_PayType (Name) VALUES ('现金');

INSERT INTO tb_ProductUnit (Name) VALUES ('次');
INSERT INTO tb_ProductUnit (Name) VALUES ('箱');
INSERT INTO tb_ProductUnit (Name) VALUES ('套');
INSERT INTO tb_ProductUnit (Name) VALUES ('台');
INSERT INTO tb_ProductUnit (Name) VALUES ('件');
INSERT INTO tb_ProductUnit (Name) VALUES ('个');
