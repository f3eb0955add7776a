#pragma once

#include "app/MainWindowUi.h"

#include <QMainWindow>

class QTimer;

// The main window: the receipt entry page, the receipt history page, the
// menus that open every other window, the status bar and the clock.
class TfrmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmMain(QWidget *parent = nullptr);

    const MainWindowUi &ui() const { return m_ui; }

    // One tick of the clock that keeps the receipt date and time current.
    void tmrUpdateCurTimeTimer();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void InitGrids();
    void BuildLanguageMenu();
    void LanguageItemClick(QAction *item);
    void mniSkinClick();
    void storeWindowState();
    void openBackupFolder();
    void createDesktopShortcut();
    void startCalculator();
    void bindNameCombos();

    MainWindowUi m_ui;
    QTimer *tmrUpdateCurTime = nullptr;
    bool m_shown = false;
};
