#include "data/ComboHelper.h"
#include <QComboBox>
int BindComboBox1(QComboBox *, const QString &, const QString &, const QVariantList &) { return 0; }
int BindNameCombo(const QString &, QComboBox *) { return 0; }
void SetComboBoxItemIndex(QComboBox *, const QString &) {}
