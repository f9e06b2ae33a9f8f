#!/usr/bin/env python3
# Slow clients against touchline-server: COUNT connections that each send a
# request line and then one header line every INTERVAL seconds (half of them),
# or nothing at all (the other half), reconnecting whenever the server hangs up.
# Runs for SECONDS and prints how many connections the server closed.
# Usage: slow_clients.py PORT COUNT INTERVAL SECONDS
import socket, sys, time

port, count, interval, seconds = int(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4])

# From 127.0.0.2: the attacker's own address, so the server's cap on
# connections per address falls on it and not on the normal clients.
def opened(i):
    s = socket.create_connection(("127.0.0.1", port), source_address=("127.0.0.2", 0))
    s.setblocking(False)
    if i % 2 == 0:
        s.send(b"POST /Client/GetLeaderboard HTTP/1.1\r\nHost: bench\r\n")
    return s

conns = [opened(i) for i in range(count)]
closed = 0
end = time.time() + seconds
while time.time() < end:
    for i, s in enumerate(conns):
        try:
            if s.recv(4096) == b"":
                raise ConnectionError
        except BlockingIOError:
            pass
        except OSError:
            closed += 1
            s.close()
            conns[i] = opened(i)
            continue
        if i % 2 == 0:
            try:
                s.send(b"X-Slow: 1\r\n")
            except OSError:
                pass
    time.sleep(interval)
print(closed)
