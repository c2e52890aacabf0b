// Console keys and Ctrl-Break for command-line prompts with no window open.
#pragma once

namespace dos {

// Reads one key without echo: from the terminal in raw mode, or from
// standard input when it is not a terminal. The end of input acts as
// Ctrl-Break (the installed break handler runs); returns -1 only when the
// handler returned.
int ReadConsoleKey();

// Installs `handler` for SIGINT (Ctrl-C, Ctrl-Break) and for the end of
// console input. The handler runs in signal context: it may only use
// async-signal-safe calls (write, _exit) and must end the program.
using BreakHandler = void (*)();
void SetBreakHandler(BreakHandler handler);
// Runs the break handler now, as a Ctrl-Break would.
void RaiseBreak();

bool StdoutIsTerminal();

// Writes a whole string with write(2); safe inside the break handler.
void WriteRaw(int fd, const char* text);

}  // namespace dos
