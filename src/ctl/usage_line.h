// How kvxctl names itself in a usage line: installed, it finds the application folder by
// itself ("kvxctl print …"); in a build it is mostly run on another folder ("kvxctl --home DIR
// print …").
#pragma once

namespace kvx::ctl {

// "kvxctl" or "kvxctl --home DIR".
const char* usageProgram();

// Prints "usage: PROGRAM rest" to standard error.
void printUsageLine(const char* rest);

} // namespace kvx::ctl
