"""The README's Python examples, as a newcomer would run them: each
```python block, in order, in one new interpreter, in an empty folder."""
import pathlib
import re
import subprocess
import sys

README = pathlib.Path(__file__).resolve().parents[2] / "README.md"


def python_blocks():
    return re.findall(r"^```python\n(.*?)^```$", README.read_text(encoding="utf-8"), re.S | re.M)


def test_the_readme_has_examples():
    assert len(python_blocks()) >= 5


def test_every_readme_example_runs(tmp_path):
    script = tmp_path / "readme_examples.py"
    script.write_text("\n".join(python_blocks()), encoding="utf-8")
    done = subprocess.run([sys.executable, str(script)], cwd=str(tmp_path), capture_output=True, text=True,
                          timeout=300)
    assert done.returncode == 0, done.stderr
    lines = done.stdout.splitlines()
    # What the text beside the examples says they print.
    assert lines[:3] == ["QR Hello (8, 8, 41, 41)", "1234567 42 Order 42/7", "['ABC-123']"]
    assert lines[-1].startswith('Proxy error(System.ArgumentException): EAN13 cannot encode "not digits"')
    for name in ("hello.png", "mailmark.png", "code128.png"):
        assert (tmp_path / name).stat().st_size > 0
