/*
 * A one-second QTimer that counts the tag down and, at zero, puts the rest text back on the label
 * and restarts the count.
 */
#include "gui/widgets/AutoHideMessage.h"

#include <QLabel>

AutoHideMessage::AutoHideMessage(QLabel *line, const QString &restText, QObject *parent)
    : QTimer(parent)
    , m_line(line)
    , m_restText(restText)
{
    setObjectName(QStringLiteral("tmrAutoHideMsg"));
    setInterval(1000);
    connect(this, &QTimer::timeout, this, &AutoHideMessage::tmrAutoHideMsgTimer);
    start();
}

void AutoHideMessage::tmrAutoHideMsgTimer()
{
    if (--m_tag > 0)
        return;
    m_line->setText(m_restText);
    m_tag = StartTag;
}
