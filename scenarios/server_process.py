"""A Python server of ours (fixtures/*/…_server.py) in a process of its own.

The server prints its address (a port or a URL) as its first line on stdout
once it listens; `address` holds that line.
"""
import subprocess


def end_process(process):
    """Asks a server process to end, then ends it if it has not within 10 s."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


class ServerProcess:
    def __init__(self, args, name):
        self.process = subprocess.Popen(["/usr/bin/python3", *map(str, args)],
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.address = self.process.stdout.readline().strip()
        if not self.address:
            raise RuntimeError(f"{name} did not start: " + self.process.stderr.read())

    def stop(self):
        end_process(self.process)
        self.process.stdout.close()
        self.process.stderr.close()
