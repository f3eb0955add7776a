#pragma once

#include "core/data/Database.h"

#include <QString>

// What 测试 finds out about a server before the program works on it: that
// it answers, takes the account, and lets the account do what the program
// does there. An empty database needs the right to create tables (the
// program lays down its schema on first opening); one that holds the tables
// needs every table readable and writable. Safe to run on a worker thread.
namespace ServerCheck {

struct Result
{
    bool ok = false;
    QString plain; // what was found, in one plain line
    QString detail; // the server's own words, for "详细信息"; may be empty
};

Result check(const ServerAddress &address, int timeoutSeconds = 3);

} // namespace ServerCheck
