#pragma once

#include "gui/main/MainWindowUi.h"

#include <QMainWindow>

#include <map>

class QTimer;
class ReceiptEntryPage;
class ReceiptHistoryPage;

// The main window shell: the menus that open every other window, the status
// bar, the clock and the remembered window and skin state. Its two pages
// are classes of their own: ReceiptEntryPage (【收据编辑】) and
// ReceiptHistoryPage (【收据记录】), over the widgets of MainWindowUi.
class TfrmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmMain(QWidget *parent = nullptr);

    const MainWindowUi &ui() const { return m_ui; }
    ReceiptEntryPage *entryPage() const { return m_entry; }
    ReceiptHistoryPage *historyPage() const { return m_history; }

    // One tick of the clock that keeps the receipt date and time current.
    void tmrUpdateCurTimeTimer();
    // 切换用户: closes every window opened from this one, forgets who was
    // logged in and asks for the login window (switchUserRequested); the
    // program goes on. A backup, restore or upload still running keeps the
    // user logged in, with a tip; so does No to the question that a receipt
    // not stored yet would be cleared.
    void mniSwitchUserClick();

signals:
    // The logged-in user is to change: this window is to be destroyed and
    // the login window shown.
    void switchUserRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Every secondary window is created on its first request with this window
    // as owner, then shown again (modeless) on every later request.
    template <typename Window>
    Window *openWindow(bool *created = nullptr)
    {
        QWidget *&window = m_windows[&Window::staticMetaObject];
        if (created)
            *created = !window;
        if (!window)
            window = new Window(this);
        window->show();
        window->raise();
        window->activateWindow();
        return static_cast<Window *>(window);
    }
    void connectMenuWindows();
    // Whether window is doing work that switching the user must not cut short.
    static bool isBusy(const QWidget *window);
    // The keys of the desk's main actions, named in their tool tips, and F10.
    void addKeys();

    // Shell
    void FormShow();
    void InitGrids();
    void BuildLanguageMenu();
    void LanguageItemClick(QAction *item);
    void mniSkinClick();
    void storeWindowState();
    void openBackupFolder();
    void createDesktopShortcut();
    void startCalculator();
    void showReceiptNODialog();

    MainWindowUi m_ui;
    ReceiptEntryPage *m_entry = nullptr;
    ReceiptHistoryPage *m_history = nullptr;
    QTimer *tmrUpdateCurTime = nullptr;
    bool m_shown = false;
    int m_storedWindowState = 0;

    std::map<const QMetaObject *, QWidget *> m_windows;
};
