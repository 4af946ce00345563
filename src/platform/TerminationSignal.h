// The end of the program asked for from outside: SIGTERM (a desktop logout,
// `kill`), SIGHUP (the terminal closed, a dropped connection) or SIGINT
// (Ctrl+C in a terminal). The handlers only note the
// request; the next pump of the backend's events posts WM_QUIT, so the
// program ends through its normal exit (settings and records written,
// devices closed) without the quit question. A second signal of the same
// kind ends the program at once, as if no handler were installed.
#pragma once

namespace platform {

// Installs the handlers and forgets any earlier request.
void InstallTerminationHandlers();
// Whether an end was asked for and not yet taken.
bool TerminationRequested();
// Takes the request: true once per request.
bool TakeTerminationRequest();
// Whether an end was asked for since the handlers were installed, taken or
// not: from then on no message box waits for an answer.
bool TerminationWasRequested();
// Forgets every request (tests start clean).
void ForgetTerminationRequests();

}  // namespace platform
