#!/usr/bin/env python3
"""Times the real program in a pseudo-terminal, the way a person meets it.

  bench/pty_timing.py startup <build-dir> [services=10000] [runs=10]
      start-up to the first frame, and peak RSS after the start and a four-letter search
      ("/0042"), with a configuration of N services in the writer's own layout
  bench/pty_timing.py keys <build-dir> [presses=40]
      a key press (F1, opening or closing the About popup) to the first byte written back,
      on a 160x50 terminal
  bench/pty_timing.py resize <build-dir> [resizes=40]
      a terminal resize (between 120x40 and 160x50) to the first byte of the new frame, with
      the program otherwise idle (it sleeps until the resize signal wakes it)
  bench/pty_timing.py retrieval <build-dir> [delay_ms=100] [runs=10]
      Enter to the difference on screen against a host answering every request after the
      delay, beside the same six requests (both comparisons of a GitLab project among them)
      made as six `curl` calls one after another

The self-update is switched off. Figures are medians over the runs.
"""
import fcntl, json, os, pty, struct, termios, resource, select, signal, statistics, subprocess, sys, tempfile, time

def read_until(fd, needle, timeout=30.0):
    buf = b""
    end = time.monotonic() + timeout
    while needle not in buf:
        left = end - time.monotonic()
        if left <= 0:
            raise RuntimeError(f"timed out waiting for {needle!r}")
        r, _, _ = select.select([fd], [], [], left)
        if r:
            try:
                chunk = os.read(fd, 65536)
            except OSError:
                raise RuntimeError(f"the program ended; it wrote: {buf[-400:]!r}")
            buf += chunk
            # Answer the terminal queries the program makes at start-up (DA1 fence).
            if b"\x1b[c" in chunk:
                os.write(fd, b"\x1b[?62;c")
    return time.monotonic()

def drain(fd, quiet=0.3):
    """Reads what the program writes until it has been quiet for `quiet` seconds."""
    while select.select([fd], [], [], quiet)[0]:
        try:
            os.read(fd, 65536)
        except OSError:
            return

def spawn(binary, home, cwd, env_extra=None):
    env = dict(os.environ, HOME=home, TERM="xterm-256color", VERDRIFT_NO_SELF_UPDATE="1",
               COLUMNS="160", LINES="50")
    env.update(env_extra or {})
    pid, fd = pty.fork()
    if pid == 0:
        # The size is set before the program starts: it reads it at once.
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 50, 160, 0, 0))
        os.chdir(cwd)
        os.execve(binary, [binary], env)
    return pid, fd

def quit_and_reap(pid, fd):
    os.write(fd, b"\x1b")
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        done, status = os.waitpid(pid, os.WNOHANG)
        if done:
            return status
        try:
            select.select([fd], [], [], 0.05) and os.read(fd, 65536)
        except OSError:
            pass
    os.kill(pid, signal.SIGKILL)
    os.waitpid(pid, 0)

def gitlab_entry(name, base, pid):
    return (f"  - name: {name}\n    qa_url: {base}/versions/{name}/qa\n"
            f"    prod_url: {base}/versions/{name}/prod\n    repository:\n      type: gitlab\n"
            f"      repository_url: {base}\n      project_id: {pid}\n")

def startup(build, services=10000, runs=10):
    binary = os.path.abspath(os.path.join(build, "verdrift"))
    times, rss = [], []
    with tempfile.TemporaryDirectory() as work:
        home = os.path.join(work, "home")
        os.makedirs(os.path.join(home, ".verdrift"))
        with open(os.path.join(home, ".verdrift", "verdrift.yaml"), "w") as f:
            f.write("services:\n")
            for i in range(services):
                f.write(gitlab_entry(f"service-{i:05d}", "https://gitlab.example.com", i + 1))
        for _ in range(int(runs)):
            before = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
            start = time.monotonic()
            pid, fd = spawn(binary, home, work)
            shown = read_until(fd, b"Services")
            times.append((shown - start) * 1000)
            for key in b"/0042":
                os.write(fd, bytes([key]))
                drain(fd)  # the frame that key brought
            os.write(fd, b"\r")  # closes the search box, so Esc then quits
            drain(fd)
            quit_and_reap(pid, fd)
            os.close(fd)
            rss.append(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)
    print(f"start-up to first frame, {services} services: median {statistics.median(times):.1f} ms "
          f"(min {min(times):.1f}, max {max(times):.1f}, {runs} runs)")
    print(f"peak RSS after start and search (largest child so far): {max(rss) / 1024:.1f} MiB")

def retrieval(build, delay_ms=100, runs=10):
    binary = os.path.abspath(os.path.join(build, "verdrift"))
    host = os.path.abspath(os.path.join(build, "tools", "verdrift-fake-host"))
    scenario_file = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                 "fixtures", "scenarios", "commit_diff.json")
    scenario = json.load(open(scenario_file))
    scenario["delay_ms"] = int(delay_ms)
    ours, curls = [], []
    with tempfile.TemporaryDirectory() as work:
        fixtures = os.path.join(os.path.dirname(scenario_file))
        scenario_path = os.path.join(fixtures, f".bench-{os.getpid()}.json")
        json.dump(scenario, open(scenario_path, "w"))
        proc = subprocess.Popen([host, scenario_path], stdout=subprocess.PIPE, text=True)
        try:
            port = int(proc.stdout.readline())
            base = f"http://127.0.0.1:{port}"
            home = os.path.join(work, "home")
            os.makedirs(os.path.join(home, ".verdrift"))
            with open(os.path.join(home, ".verdrift", "verdrift.yaml"), "w") as f:
                f.write("services:\n" + gitlab_entry("billing", base, 7)
                        .replace("/versions/billing/qa", "/billing/qa/version")
                        .replace("/versions/billing/prod", "/billing/prod/version"))
            q = "9f8e7d6c5b4a39281706f5e4d3c2b1a098765432"
            c = "c3d4e5f60718293a4b5c6d7e8f90123456789012"
            urls = [f"{base}/billing/qa/version", f"{base}/billing/prod/version",
                    f"{base}/api/v4/projects/7/repository/compare?from={q}&to={c}",
                    f"{base}/api/v4/projects/7/repository/compare?from={c}&to={q}",
                    f"{base}/api/v4/projects/7", f"{base}/api/v4/projects/7/repository/branches/main"]
            for _ in range(int(runs)):
                pid, fd = spawn(binary, home, work, {"GITLAB_ACCESS_TOKEN": "bench-token"})
                read_until(fd, b"Services")
                time.sleep(0.2)
                start = time.monotonic()
                os.write(fd, b"\r")
                shown = read_until(fd, b"Production: ")
                ours.append((shown - start) * 1000)
                quit_and_reap(pid, fd)
                os.close(fd)
                start = time.monotonic()
                for url in urls:
                    subprocess.run(["curl", "-s", "-o", "/dev/null", "-H", "PRIVATE-TOKEN: x", url],
                                   check=True)
                curls.append((time.monotonic() - start) * 1000)
        finally:
            proc.terminate()
            proc.wait()
            os.remove(scenario_path)
    o, c = statistics.median(ours), statistics.median(curls)
    print(f"Enter to difference on screen, host delay {delay_ms} ms: median {o:.0f} ms "
          f"(min {min(ours):.0f}, max {max(ours):.0f}, {runs} runs)")
    print(f"six sequential curl calls: median {c:.0f} ms; ratio {o / c:.2f}")

def home_with_one_service(work):
    """A home folder under `work` whose configuration lists one GitLab service."""
    home = os.path.join(work, "home")
    os.makedirs(os.path.join(home, ".verdrift"))
    with open(os.path.join(home, ".verdrift", "verdrift.yaml"), "w") as f:
        f.write("services:\n" + gitlab_entry("billing", "https://gitlab.example.com", 1))
    return home

def keys(build, presses=40):
    binary = os.path.abspath(os.path.join(build, "verdrift"))
    waits = []
    with tempfile.TemporaryDirectory() as work:
        home = home_with_one_service(work)
        pid, fd = spawn(binary, home, work)
        read_until(fd, b"Services")
        time.sleep(0.3)
        while select.select([fd], [], [], 0.05)[0]:
            os.read(fd, 65536)
        for _ in range(int(presses)):
            start = time.monotonic()
            os.write(fd, b"\x1bOP")
            select.select([fd], [], [], 5)
            waits.append((time.monotonic() - start) * 1000)
            time.sleep(0.1)  # let the frame finish and the terminal settle
            while select.select([fd], [], [], 0.02)[0]:
                os.read(fd, 65536)
        quit_and_reap(pid, fd)
        os.close(fd)
    print(f"key press to first byte written, 160x50: median {statistics.median(waits):.2f} ms "
          f"(min {min(waits):.2f}, max {max(waits):.2f}, {presses} presses)")

def resize(build, resizes=40):
    binary = os.path.abspath(os.path.join(build, "verdrift"))
    waits = []
    with tempfile.TemporaryDirectory() as work:
        home = home_with_one_service(work)
        pid, fd = spawn(binary, home, work)
        read_until(fd, b"Services")
        drain(fd)
        for i in range(int(resizes)):
            rows, cols = (40, 120) if i % 2 == 0 else (50, 160)
            start = time.monotonic()
            # The kernel sends SIGWINCH to the program when the pty's size changes.
            fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
            select.select([fd], [], [], 5)
            waits.append((time.monotonic() - start) * 1000)
            drain(fd, 0.1)
        quit_and_reap(pid, fd)
        os.close(fd)
    print(f"resize to first byte of the new frame: median {statistics.median(waits):.2f} ms "
          f"(min {min(waits):.2f}, max {max(waits):.2f}, {resizes} resizes)")

if __name__ == "__main__":
    modes = {"startup": startup, "keys": keys, "retrieval": retrieval, "resize": resize}
    if len(sys.argv) < 3 or sys.argv[1] not in modes:
        print(__doc__)
        sys.exit(2)
    modes[sys.argv[1]](sys.argv[2], *[int(a) for a in sys.argv[3:]])
