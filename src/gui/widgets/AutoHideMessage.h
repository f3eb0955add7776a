#pragma once

#include <QTimer>

class QLabel;

// The self-resetting message line of the editor windows: a one-second timer
// counts its tag down from 5; at 0 the line shows its rest text again and
// the count starts over. Actions set the tag back to 5 before they write a
// message, so a message stays between four and five seconds.
class AutoHideMessage : public QTimer
{
    Q_OBJECT
public:
    static constexpr int StartTag = 5;

    AutoHideMessage(QLabel *line, const QString &restText, QObject *parent);

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    void restartCount() { m_tag = StartTag; }

    // One firing of the timer.
    void tmrAutoHideMsgTimer();

private:
    QLabel *m_line;
    QString m_restText;
    int m_tag = StartTag;
};
