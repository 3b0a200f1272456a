"""The process around the reader: forks after reads, signals sent to a
forked child, the decoding worker's life, and resource limits. Each case runs
in processes of its own; where the fault would be a hang, a deadline ends the
wait and fails the test (no time is measured)."""
import os
import signal
import stat
import subprocess
import sys
import textwrap

import pytest

DEADLINE = 240  # seconds a child process may take, however loaded the machine: beyond it, it hangs

PRELUDE = """
import io, os, signal, sys, threading, time
# Started by a shell in the background, as a CI job may be, the interpreter inherits SIGINT and SIGQUIT
# ignored, and so would every child: they are given what an interpreter started from a terminal has,
# before the runtime starts and notes them.
if signal.getsignal(signal.SIGINT) == signal.SIG_IGN:
    signal.signal(signal.SIGINT, signal.default_int_handler)
if signal.getsignal(signal.SIGQUIT) == signal.SIG_IGN:
    signal.signal(signal.SIGQUIT, signal.SIG_DFL)
import vexlor.barcode as b
g, r = b.generation, b.barcoderecognition

def picture(text, pixels=None):
    with g.BarcodeGenerator(g.EncodeTypes.QR, text) as generator:
        if pixels:
            generator.parameters.barcode.x_dimension.pixels = pixels
        out = io.BytesIO()
        generator.save(out, g.BarCodeImageFormat.PNG)
    return out.getvalue()

PNG = picture("process")

def read(data=PNG, stream=io.BytesIO, timeout=0):
    with r.BarCodeReader(stream(data), r.DecodeType.QR) as reader:
        if timeout:
            reader.timeout = timeout
        return [c.code_text for c in reader.read_bar_codes()]

def workers_of(host):
    found = []
    for entry in os.listdir("/proc"):
        try:
            argv = open("/proc/%s/cmdline" % entry, "rb").read().split(b"\\0")
        except (OSError, ValueError):
            continue
        if argv[0].endswith(b"vexlor_zxworker") and argv[1:2] == [str(host).encode()]:
            found.append(int(entry))
    return found

def state(pid):
    try:
        return open("/proc/%d/stat" % pid).read().rsplit(") ", 1)[1][0]
    except OSError:
        return None  # reaped

def gone(pid, reaped=True):
    # Ended: a zombie, which its parent (here, or the system's) has still to reap; reaped: no entry left.
    while state(pid) not in ((None,) if reaped else (None, "Z")):
        time.sleep(0.02)
    return True
"""


def run(code, env=None, **kwargs):
    """Runs PRELUDE and `code` in a new interpreter; its output lines. A hang fails at the deadline."""
    done = subprocess.run([sys.executable, "-c", PRELUDE + textwrap.dedent(code)], capture_output=True, text=True,
                          timeout=DEADLINE, env=env, **kwargs)
    assert done.returncode == 0, done.stderr
    return done.stdout.split()


@pytest.mark.parametrize("name, when, ends", [
    ("SIGTERM", "ready", [-15]), ("SIGINT", "ready", [1, -2]), ("SIGQUIT", "ready", [-3]),
    # Before the child has run at all: the runtime's handlers were still its own then.
    ("SIGTERM", "at once", [-15]), ("SIGQUIT", "at once", [-3])])
def test_a_signal_sent_to_a_forked_child_is_the_childs_alone(name, when, ends):
    """The runtime's handlers resent the signal to the process id noted at its start: a child's
    SIGTERM ended its parent (multiprocessing's terminate()). "ready": once the child runs Python
    code (the interpreter drops a signal that comes before its own handling of the fork is done, and
    sees a signal caught between its last look and a blocking call only once the call returns)."""
    out = run("""
        import multiprocessing
        read()
        context = multiprocessing.get_context("fork")
        ready = context.Event()
        def wait_for_the_signal():
            ready.set()
            while True:
                time.sleep(0.1)  # a signal caught just before a sleep begins is seen as it ends
        child = context.Process(target=wait_for_the_signal)
        child.start()
        if "%s" == "ready":
            ready.wait()
        os.kill(child.pid, signal.%s)
        child.join()
        print(child.exitcode, read() == ["process"])
    """ % (when, name))
    assert int(out[0]) in ends and out[1] == "True"


def test_ctrl_c_still_reaches_the_parent_and_its_children_after_a_read():
    out = run("""
        read()
        try:
            os.kill(os.getpid(), signal.SIGINT)
            time.sleep(60)
        except KeyboardInterrupt:
            print("parent")
        pid = os.fork()
        if pid == 0:
            try:
                os.kill(os.getpid(), signal.SIGINT)
                time.sleep(60)
            except KeyboardInterrupt:
                os._exit(7)
            os._exit(0)
        print(os.waitpid(pid, 0)[1] >> 8)
    """)
    assert out == ["parent", "7"]


@pytest.mark.skipif(sys.executable != "/usr/bin/python3",
                    reason="the runtime's side of a fork under load, the same for every interpreter: run once")
def test_children_forked_after_reads_read_while_the_parent_reads_in_other_threads():
    """Reads in the parent's threads beside the forks: from a stream of Python code (other threads
    run while .NET calls it), with a timeout that runs out (the read goes on after its caller), and
    in areas searched side by side. Every child reads and ends."""
    out = run("""
        LARGE = picture("process " * 20, 24)

        class PythonStream(io.BytesIO):
            def readinto(self, view):
                return super().readinto(view)

        import vexlor.caltrix as caltrix
        with g.BarcodeGenerator(g.EncodeTypes.QR, "areas") as generator:
            bitmap = generator.generate_bar_code_image()
        areas = [caltrix.Rectangle(0, 0, bitmap.width, bitmap.height)] * 3

        def side_by_side():
            with r.BarCodeReader(bitmap, areas, r.DecodeType.QR) as reader:
                assert len(reader.read_bar_codes()) == 3

        r.BarCodeReader.processor_settings.max_additional_allowed_threads = 2
        stop = threading.Event()
        def loop(kind):
            while not stop.is_set():
                try:
                    {"timeout": lambda: read(LARGE, timeout=1), "stream": lambda: read(PNG, PythonStream),
                     "areas": side_by_side}[kind]()
                except RuntimeError:
                    pass  # out of time
        threads = [threading.Thread(target=loop, args=(k,)) for k in ("timeout", "stream", "areas")]
        for t in threads:
            t.start()
        children = []
        for trial in range(6):
            read()
            for i in range(4):
                pid = os.fork()
                if pid == 0:
                    os._exit(0 if read() == ["process"] else 1)
                children.append(pid)
        codes = [os.waitpid(pid, 0)[1] for pid in children]
        stop.set()
        for t in threads:
            t.join()
        print(len(codes), sum(code != 0 for code in codes))
    """)
    assert out == ["24", "0"]


def test_a_child_forked_after_reads_ends_its_interpreter_as_usual():
    """The runtime's shutdown, at the end of the interpreter, waited for ever for the finalizer
    thread, which stayed in the parent."""
    out = run("""
        read(timeout=60000)
        pid = os.fork()
        if pid == 0:
            read()
            sys.exit(0)
        print(os.waitpid(pid, 0)[1], read() == ["process"])
    """)
    assert out == ["0", "True"]


def test_a_child_reads_with_a_timeout_and_in_areas_side_by_side_on_threads_of_its_own():
    """The parent's read threads are not the child's: a child handed work to one of them waited for
    ever (areas side by side) or for its whole timeout."""
    out = run("""
        import vexlor.caltrix as caltrix
        with g.BarcodeGenerator(g.EncodeTypes.QR, "areas") as generator:
            bitmap = generator.generate_bar_code_image()
        areas = [caltrix.Rectangle(0, 0, bitmap.width, bitmap.height)] * 3
        r.BarCodeReader.processor_settings.max_additional_allowed_threads = 2
        def side_by_side():
            with r.BarCodeReader(bitmap, areas, r.DecodeType.QR) as reader:
                return len(reader.read_bar_codes())
        print(side_by_side(), read(timeout=60000))
        pid = os.fork()
        if pid == 0:
            os._exit(0 if side_by_side() == 3 and read(timeout=60000) == ["process"] else 1)
        print(os.waitpid(pid, 0)[1])
    """)
    assert out == ["3", "['process']", "0"]


@pytest.mark.parametrize("ending", ["SIGKILL", "SIGTERM", "exit"])
def test_the_worker_ends_with_its_process_even_with_a_forked_child_alive(ending):
    """A child forked after the read holds no copy of the worker's socket, and the worker watches the
    process that started it: it ends with that process, however that ends."""
    out = run("""
        ready_r, ready_w = os.pipe()
        go_r, go_w = os.pipe()
        host = os.fork()
        if host == 0:
            read()
            child = os.fork()
            if child == 0:
                time.sleep(600)  # outlives the host
                os._exit(0)
            os.write(ready_w, b"%%d " %% child)
            os.read(go_r, 1)
            if "%s" == "exit":
                os._exit(3)
            time.sleep(600)
            os._exit(0)
        child = int(os.read(ready_r, 32))
        workers = workers_of(host)
        os.write(go_w, b"1")
        if "%s" != "exit":
            os.kill(host, signal.%s)
        os.waitpid(host, 0)
        print(len(workers), all(gone(w, reaped=False) for w in workers))
        os.kill(child, signal.SIGKILL)
    """ % (ending, ending, ending if ending != "exit" else "SIGKILL"))
    assert out == ["1", "True"]


def test_the_worker_keeps_no_descriptor_of_the_host_and_an_ended_one_is_reaped_at_once():
    out = run("""
        ends = os.pipe()
        os.set_inheritable(ends[1], True)
        read()
        worker, = workers_of(os.getpid())
        kept = sorted(int(fd) for fd in os.listdir("/proc/%d/fd" % worker))
        os.close(ends[1])
        print(os.read(ends[0], 1) == b"", kept == [0, 1, 2, 3, 4])
        os.kill(worker, signal.SIGKILL)
        print(gone(worker), read() == ["process"])
    """)
    assert out == ["True", "True", "True", "True"]


@pytest.mark.parametrize("spare", [0, 1, 3])
def test_a_first_read_short_of_descriptors_fails_clearly_and_the_next_works(spare):
    out = run("""
        import resource
        soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
        resource.setrlimit(resource.RLIMIT_NOFILE, (len(os.listdir("/proc/self/fd")) + %d, hard))
        for attempt in range(2):
            try:
                read()
            except RuntimeError as error:
                print("IOException" in str(error) and "RLIMIT_NOFILE" in str(error))
        resource.setrlimit(resource.RLIMIT_NOFILE, (soft, hard))
        print(read() == ["process"])
    """ % spare)
    assert out == ["True", "True", "True"]


def others_may_run(path):
    """Whether a user of no group of the owner's may run the file: every folder above it and the
    file itself open to others (pyenv's interpreters under root's home are not)."""
    path = os.path.realpath(path)
    folders = [path] + [os.path.dirname(path)]
    while folders[-1] != os.path.dirname(folders[-1]):
        folders.append(os.path.dirname(folders[-1]))
    return all(os.stat(folder).st_mode & stat.S_IXOTH for folder in folders)


def test_a_timed_read_refused_a_thread_fails_clearly_and_the_next_works():
    """The limit of processes binds only users without the privilege to pass it: as root, the
    child runs as nobody."""
    as_nobody = os.geteuid() == 0
    if as_nobody and not others_may_run(sys.executable):
        pytest.skip("the child runs as nobody, who may not run this interpreter")
    env = dict(os.environ, HOME="/tmp") if as_nobody else None
    out = run("""
        import resource
        soft, hard = resource.getrlimit(resource.RLIMIT_NPROC)
        resource.setrlimit(resource.RLIMIT_NPROC, (1, hard))
        for attempt in range(2):
            try:
                read(timeout=5000)
            except RuntimeError as error:
                print("RLIMIT_NPROC" in str(error))
        resource.setrlimit(resource.RLIMIT_NPROC, (soft, hard))
        print(read(timeout=5000) == ["process"])
    """, env=env, cwd="/tmp", preexec_fn=(lambda: (os.setgid(65534), os.setuid(65534))) if as_nobody else None)
    assert out == ["True", "True", "True"]
