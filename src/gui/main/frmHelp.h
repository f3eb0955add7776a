#pragma once

#include <QDialog>

class QLabel;

// The usage notes "使用说明": one label with the rules of the two roles
// and one naming the data folder. A click anywhere in it or Esc closes
// (hides) it.
class TfrmHelp : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmHelp(QWidget *owner);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *lblHelp = nullptr;
    QLabel *lblDataDir = nullptr;
};
