#pragma once

// The run of the program after its start: the login window, then a new
// main window for the user who logged in. 切换用户 ends that main window and
// shows the login window again, for as long as the program runs. Returns
// when the login window is left (Esc: 0) or the main window is closed (the
// event loop's result). The language of the run is taken afresh before
// every login, so the next user sees a language chosen meanwhile.
int runLoginAndMainWindow();
