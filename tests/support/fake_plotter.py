#!/usr/bin/python3
"""A plotter behind an RFC 2217 network serial server, for tests.

The telnet and COM-PORT side is python3-serial's own server state machine
(serial.rfc2217.PortManager); behind it sits a scripted "serial port" that
records every byte it receives to a file and plays the plotter's part of the
handshakes.

    /usr/bin/python3 fake_plotter.py --record OUT.bin --report OUT.json \
        [--port 0] [--pace] [--connections 1] [--script "at 1000 xoff; wait 300 xon"]

Ready, it prints "PORT <n>" on a line of its own (start it with --port 0 and
read that line). It serves --connections connections one after the other,
then writes the report and exits; the client ending the connection (or
`drop`) ends one.

The script is a list of steps separated by ";" or new lines (or @FILE to read
them from a file). Each step is an optional condition and an action; the steps
run in order, each once its condition holds:
    at N       when N data bytes have been received (on this connection)
    wait MS    MS milliseconds after the previous step ran
Actions:
    xoff, xon           send XOFF (19) / XON (17) to the client
    cts=0|1, dsr=0|1, dcd=0|1
                        drop or raise a modem line (the client gets
                        NOTIFY-MODEMSTATE)
    silent, resume      stop / start reading: the plotter takes nothing
    send HEX            send these bytes to the client as data (IAC doubled)
    drop                close the connection at once (a peer that goes away)

--pace reads no faster than the line the client set (baud / bits per
character), as a plotter on a real line receives.

The report (JSON) holds, per connection: "settings" (the baud rate, data bits,
parity, stop bits and flow control the client set, in pyserial's terms),
"received" (data bytes), "after_xoff" (for each XOFF sent: the data bytes that
still arrived before the next XON or the end, leaving out those that were
already waiting in the plotter's receive buffer when it sent the XOFF, as
they were sent before it), likewise "after_cts", "after_dsr" and "after_dcd"
for each drop of that line until it rose again,
"steps_run", "ended" ("client" or "drop").
"""

import argparse
import array
import fcntl
import json
import select
import socket
import sys
import termios
import time

import serial
import serial.rfc2217 as rfc2217


class ScriptedPort:
    """The serial-port side PortManager talks to: line settings it sets are
    kept for the report, the modem lines are the script's."""

    def __init__(self):
        self.baudrate = 9600
        self.bytesize = 8
        self.parity = serial.PARITY_NONE
        self.stopbits = serial.STOPBITS_ONE
        self.xonxoff = False
        self.rtscts = False
        self.dtr = True
        self.rts = True
        self.break_condition = False
        self.cts = True
        self.dsr = True
        self.cd = True
        self.ri = False

    def reset_input_buffer(self):
        pass

    def reset_output_buffer(self):
        pass

    def settings(self):
        return {
            "baudrate": self.baudrate,
            "bytesize": self.bytesize,
            "parity": self.parity,
            "stopbits": self.stopbits,
            "xonxoff": self.xonxoff,
            "rtscts": self.rtscts,
        }

    def bits_per_char(self):
        parity = 0 if self.parity == serial.PARITY_NONE else 1
        return 1 + self.bytesize + parity + self.stopbits


class Connection:
    """PortManager's network side: writes go straight to the socket."""

    def __init__(self, sock):
        self.sock = sock

    def write(self, data):
        try:
            self.sock.sendall(bytes(data))
        except OSError:
            pass


def parse_script(text):
    if text.startswith("@"):
        with open(text[1:]) as f:
            text = f.read()
    steps = []
    for raw in text.replace("\n", ";").split(";"):
        words = raw.split("#")[0].split()
        if not words:
            continue
        cond = None
        if words[0] in ("at", "wait"):
            cond = (words[0], int(words[1]))
            words = words[2:]
        if not words:
            raise SystemExit("fake_plotter: step without an action: " + raw.strip())
        steps.append((cond, words[0], words[1:]))
    return steps


class Session:
    def __init__(self, sock, args, record):
        self.sock = sock
        self.args = args
        self.record = record
        self.port = ScriptedPort()
        self.manager = rfc2217.PortManager(self.port, Connection(sock))
        self.steps = parse_script(args.script) if args.script else []
        self.next_step = 0
        self.last_step_time = time.monotonic()
        self.received = 0
        # Per hold (XOFF, or a modem line down): data bytes that arrived
        # while it lasted.
        self.after = {"xoff": [], "cts": [], "dsr": [], "dcd": []}
        self.holding = {}  # hold -> bytes still to leave out (already received)
        self.rest_of_chunk = 0
        self.reading = True
        self.ended = None
        self.line_free_at = 0.0  # --pace: when the line has carried what was read

    def report(self):
        return {
            "settings": self.port.settings(),
            "received": self.received,
            "after_xoff": self.after["xoff"],
            "after_cts": self.after["cts"],
            "after_dsr": self.after["dsr"],
            "after_dcd": self.after["dcd"],
            "steps_run": self.next_step,
            "ended": self.ended,
        }

    def waiting_bytes(self):
        """Bytes received but not yet taken: the rest of the chunk being
        handled and what waits in the socket."""
        buf = array.array("i", [0])
        try:
            fcntl.ioctl(self.sock, termios.FIONREAD, buf)
        except OSError:
            buf[0] = 0
        return self.rest_of_chunk + buf[0]

    def hold(self, name, on):
        if on and name not in self.holding:
            self.holding[name] = self.waiting_bytes()
            self.after[name].append(0)
        elif not on:
            self.holding.pop(name, None)

    def act(self, action, operands):
        if action == "xoff":
            self.manager.connection.write(b"\x13")
            self.hold("xoff", True)
        elif action == "xon":
            self.manager.connection.write(b"\x11")
            self.hold("xoff", False)
        elif action.startswith(("cts=", "dsr=", "dcd=")):
            name, value = action.split("=")
            if value not in ("0", "1"):
                raise SystemExit("fake_plotter: " + action + ": the value is 0 or 1")
            setattr(self.port, "cd" if name == "dcd" else name, value == "1")
            self.manager.check_modem_lines()
            self.hold(name, value == "0")
        elif action == "silent":
            self.reading = False
        elif action == "resume":
            self.reading = True
        elif action == "send":
            data = bytes.fromhex("".join(operands))
            self.manager.connection.write(b"".join(self.manager.escape(data)))
        elif action == "drop":
            self.ended = "drop"
        else:
            raise SystemExit("fake_plotter: unknown action " + action)

    def run_steps(self):
        while self.next_step < len(self.steps) and self.ended is None:
            cond, action, operands = self.steps[self.next_step]
            now = time.monotonic()
            if cond and cond[0] == "at" and self.received < cond[1]:
                return
            if cond and cond[0] == "wait" and now - self.last_step_time < cond[1] / 1000.0:
                return
            self.act(action, operands)
            self.next_step += 1
            self.last_step_time = now

    def step_timeout(self):
        """Seconds until a waiting step is due, or None."""
        if self.next_step < len(self.steps):
            cond = self.steps[self.next_step][0]
            if cond and cond[0] == "wait":
                due = self.last_step_time + cond[1] / 1000.0
                return max(0.0, due - time.monotonic())
        return None

    def take(self, data):
        out = b"".join(self.manager.filter(data))
        # Bytes are counted one at a time so that "at N" fires exactly after
        # the N-th; the rest of a chunk arrived after it.
        while out:
            if self.next_step < len(self.steps):
                cond = self.steps[self.next_step][0]
                if cond and cond[0] == "at" and self.received < cond[1]:
                    n = min(len(out), cond[1] - self.received)
                    self.store(out[:n])
                    out = out[n:]
                    self.rest_of_chunk = len(out)
                    self.run_steps()
                    continue
            self.store(out)
            out = b""
            self.rest_of_chunk = 0
            self.run_steps()

    def store(self, data):
        if not data:
            return
        self.record.write(data)
        self.received += len(data)
        for name, skip in self.holding.items():
            left_out = min(skip, len(data))
            self.holding[name] = skip - left_out
            self.after[name][-1] += len(data) - left_out

    def serve(self):
        self.run_steps()
        while self.ended is None:
            timeout = self.step_timeout()
            if self.args.pace and self.reading:
                pause = max(0.0, self.line_free_at - time.monotonic())
                timeout = pause if timeout is None else min(timeout, pause)
                if pause > 0:
                    select.select([], [], [], pause)
                    self.run_steps()
                    continue
            wanted = [self.sock] if self.reading else []
            readable, _, _ = select.select(wanted, [], [], timeout if timeout is not None else 0.5)
            if readable:
                chunk = 4096
                if self.args.pace:
                    rate = self.port.baudrate / self.port.bits_per_char()
                    chunk = max(1, int(rate / 100))
                try:
                    data = self.sock.recv(chunk)
                except OSError:
                    data = b""
                if not data:
                    self.ended = "client"
                    break
                if self.args.pace:
                    rate = self.port.baudrate / self.port.bits_per_char()
                    self.line_free_at = max(self.line_free_at, time.monotonic()) + len(data) / rate
                self.take(data)
            self.run_steps()


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--port", type=int, default=0)
    ap.add_argument("--record", required=True)
    ap.add_argument("--report")
    ap.add_argument("--script", default="")
    ap.add_argument("--pace", action="store_true")
    ap.add_argument("--connections", type=int, default=1)
    ap.add_argument("--rcvbuf", type=int, default=16384,
                    help="socket receive buffer: small, so that a silent plotter backs the client up soon")
    args = ap.parse_args()
    parse_script(args.script)  # reject a bad script before announcing the port

    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, args.rcvbuf)
    listener.bind(("127.0.0.1", args.port))
    listener.listen(1)
    print("PORT", listener.getsockname()[1], flush=True)

    reports = []
    with open(args.record, "wb") as record:
        for _ in range(args.connections):
            sock, _ = listener.accept()
            session = Session(sock, args, record)
            try:
                session.serve()
            finally:
                record.flush()
                if session.ended == "drop":
                    # An abortive close: the client sees a reset.
                    sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, b"\x01\x00\x00\x00\x00\x00\x00\x00")
                sock.close()
            reports.append(session.report())
            if args.report:
                with open(args.report, "w") as f:
                    json.dump(reports, f, indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
