#pragma once

#include <QString>

// Writes to the name lists (tb_Remark, tb_ProductUnit, tb_PayType,
// tb_Accountant, tb_Payee) and deletes by ID in any editor's table. Table
// names come from code only. Each returns whether at least one row was
// affected; database errors are reported by the access layer.
bool InsertName(const QString &table, const QString &name);
bool UpdateName(const QString &table, const QString &id, const QString &name);
bool DeleteRecord(const QString &table, const QString &id);
