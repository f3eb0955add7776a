#pragma once

#include <QLabel>

// A small picture that acts like a button (the refresh pictures, the login
// and exit pictures of the login window).
class ClickableImage : public QLabel
{
    Q_OBJECT
public:
    explicit ClickableImage(const QIcon &icon, int size, QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};
