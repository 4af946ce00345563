/* The C interface of the orpl script interpreter library (liborpl.so).
 *
 * A host loads the library at run time and binds these functions by name.
 * Scripts and calls are named by small positive integer handles taken from
 * slot tables; a handle whose slot has been freed is refused (the call gives
 * its failure value), so a stale handle never reaches freed memory.
 *
 * Everything runs on one thread: the host's. Command handlers run inside
 * ORPL_Step and may call back into every function here.
 */
#ifndef ORPL_ORPL_H
#define ORPL_ORPL_H

#ifdef __cplusplus
extern "C" {
#else
#include <stdbool.h>
#endif

#if defined(ORPL_BUILDING)
#define ORPL_API __attribute__((visibility("default")))
#else
#define ORPL_API
#endif

/* A command handler: called with the handle of the running call; it reads
 * its arguments with ORPL_GetArgInt / ORPL_GetArgString, may set one result
 * with ORPL_SetRetInt and returns 0. */
typedef int (*ORPL_Handler)(int call);

/* Brings the library up. `options` is a text of options (none are defined;
 * "" is the usual value). Calling it again while up keeps the state. */
ORPL_API bool ORPL_InitEx(const char* options);
ORPL_API bool ORPL_Init(void);
/* Drops every script, call and command. */
ORPL_API void ORPL_End(void);

/* Registers (or replaces) the handler of the command `name`. */
ORPL_API bool ORPL_AddJobFunc(const char* name, ORPL_Handler handler);

/* Loads a compiled script file (".sb"); -1 on failure. */
ORPL_API int ORPL_LoadScript(const char* file);
/* Binds the script's command names to the handlers registered so far. */
ORPL_API void ORPL_UpdateSyscallLink(int script);
ORPL_API void ORPL_ReleaseScript(int script);

/* Begins a call of the script function `name` ("name$" plus one letter per
 * argument: only functions without arguments can be begun); -1 on failure. */
ORPL_API int ORPL_BeginCall(int script, const char* name);
/* Runs the call until exactly one command has run (false) or the outermost
 * function has returned or the call trapped (true). `scratch` and `mode` are
 * not read. */
ORPL_API bool ORPL_Step(int call, char* scratch, int mode);
/* Ends a call. From inside a handler of that call the call is only marked;
 * it is freed when ORPL_Step returns (true). */
ORPL_API void ORPL_EndCall(int call);

/* Inside a handler: the next argument. Past the end or of the other type:
 * 0 or "" (and a trace). A text stays valid until the handler returns. */
ORPL_API int ORPL_GetArgInt(int call);
ORPL_API const char* ORPL_GetArgString(int call);
/* Inside a handler: the command's result (0 when none is set). */
ORPL_API void ORPL_SetRetInt(int call, int value);
/* Inside a handler: the command name, "$" and one letter per argument
 * passed ('i' integer, 's' text), as "Quake$is". NULL outside a handler. */
ORPL_API const char* ORPL_GetFuncName(int call);

/* Where the library's diagnostics go, one line per call (nowhere until set;
 * NULL stops them). Not needed by a host: one that does not bind it loses
 * only the diagnostics. */
ORPL_API void ORPL_SetTraceFunc(void (*trace)(const char* line));

#ifdef __cplusplus
}
#endif

#endif
