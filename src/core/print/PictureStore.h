#pragma once

#include "core/data/DbResult.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The pictures of the print settings kept in the database (tb_Picture), by
// the name the settings store: on a shared server every desk prints the
// picture another desk chose, though the file lies on that desk alone.
namespace PictureStore {

// Keeps bytes under name, replacing what was kept under it.
DbResult save(const QString &name, const QByteArray &bytes);
// The bytes kept under name; nullopt when there are none or they cannot
// be read (silently: the caller falls back to the file).
std::optional<QByteArray> load(const QString &name);

} // namespace PictureStore
