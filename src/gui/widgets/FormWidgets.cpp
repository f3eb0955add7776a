/*
 * Builds form controls that are already named through named() and sized alike. Each control is
 * created under parent.
 */
#include "gui/widgets/FormWidgets.h"

#include "core/i18n/UiText.h"
#include "gui/widgets/ClickableImage.h"
#include "gui/widgets/Named.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>

QLabel *fieldLabel(const char *name, const QString &text, QWidget *parent)
{
    auto *label = named(new QLabel(text, parent), name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

ClickableImage *refreshImage(const char *name, QWidget *parent)
{
    // The icon comes from the parent's style, so it matches whichever style is active.
    auto *image = named(new ClickableImage(parent->style()->standardIcon(QStyle::SP_BrowserReload), 16, parent), name);
    image->setToolTip(tx("刷新"));
    return image;
}

QWidget *fieldRow(QWidget *parent, std::initializer_list<QWidget *> widgets)
{
    auto *box = new QWidget(parent);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    bool first = true;
    for (QWidget *widget : widgets) {
        // Only the first widget gets stretch 1. The rest get 0 and keep their natural width.
        layout->addWidget(widget, first ? 1 : 0);
        first = false;
    }
    return box;
}

QComboBox *fieldComboBox(const char *name, bool editable, QWidget *parent)
{
    auto *combo = named(new QComboBox(parent), name);
    combo->setEditable(editable);
    // NoInsert stops Enter from adding the typed text to the list as a new item.
    if (editable)
        combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMinimumWidth(150);
    return combo;
}

QLineEdit *fieldLineEdit(const char *name, QWidget *parent)
{
    auto *edit = named(new QLineEdit(parent), name);
    edit->setMinimumWidth(150);
    return edit;
}
