"""The kit's sandbox platform (sandbox/qonet_sandbox.py) run as a studio runs it,
its lines going to a file the test reads.

    sandbox = SandboxProcess(KIT / "sandbox" / "qonet_sandbox.py", tmp_path, "--game-id", "101")
    sandbox.url        # http://127.0.0.1:N
    sandbox.lines()    # every line it printed so far
    sandbox.stop()
"""
import subprocess
import time

from server_process import end_process


class SandboxProcess:
    def __init__(self, program, folder, *args):
        self.out_path = folder / "sandbox.out"
        with open(self.out_path, "wb") as out:
            self.process = subprocess.Popen(["/usr/bin/python3", str(program), *map(str, args)],
                                            stdout=out, stderr=subprocess.PIPE, text=True)
        first = ""
        for _ in range(200):  # its first line, flushed as soon as it listens
            lines = self.lines()
            if lines:
                first = lines[0]
                break
            if self.process.poll() is not None:
                break
            time.sleep(0.05)
        if not first.startswith("listening on http://127.0.0.1:"):
            self.stop()
            raise RuntimeError(f"the sandbox did not start: {first!r} {self.process.stderr.read()}")
        self.url = first.split()[-1]

    def lines(self):
        return self.out_path.read_text(encoding="utf-8", errors="replace").splitlines()

    def requests(self):
        """The request lines, without their time: "action fields -> verdict"."""
        return [line.split(" ", 1)[1] for line in self.lines()[2:]]

    def stop(self):
        end_process(self.process)
        self.process.stderr.close()
