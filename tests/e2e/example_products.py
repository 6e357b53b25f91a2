"""The bundled example products as the end-to-end tests build them: the Demo
as it is, and the Toolkit with its system library and a payload that makes
it continue in volume files."""
import os
import random
import shutil

from uninstall_support import qpkmake

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))


def prepare_toolkit(scratch, fixtures):
    """The Toolkit example with its system library and a small payload."""
    product = os.path.join(scratch, "toolkit")
    shutil.copytree(os.path.join(ROOT, "examples", "toolkit"), product)
    shutil.copyfile(os.path.join(fixtures, "qpkver-1.2.dll"), os.path.join(product, "qpkver.dll"))
    generator = random.Random(13)
    with open(os.path.join(product, "payload.bin"), "wb") as out:
        out.write(bytes(generator.getrandbits(8) for _ in range(64 * 1024)))
    return os.path.join(product, "toolkit.qpk")


def example_projects(scratch, fixtures):
    """The project file of every example product, by product name; the
    Toolkit's is a prepared copy in scratch."""
    return {"Quillpack Demo": os.path.join(ROOT, "examples", "demo", "demo.qpk"),
            "Quillpack Toolkit": prepare_toolkit(scratch, fixtures)}


def toolkit_volumes(name, engine):
    """The Toolkit's volume size for qpkmake: the installer holds the engine
    and 32 KB of data, and the rest of the data goes to a volume file,
    however large the engine is."""
    if name != "Quillpack Toolkit":
        return []
    return ["--volume-size", str(os.path.getsize(engine) + 32 * 1024)]


def build_examples(host, engine, scratch, fixtures, projects=None):
    """The installers of every example product (or of the given projects),
    each in a folder of its own with its volume files, outside the prefix's
    drive C:: a dict of product name to installer path. Raises when qpkmake
    fails."""
    projects = projects or example_projects(scratch, fixtures)
    installers = {}
    for name, project in projects.items():
        media = os.path.join(scratch, "media-" + name.split()[-1].lower())
        os.makedirs(media)
        installer = os.path.join(media, "setup.exe")
        built = qpkmake(host, "build", project, "-o", installer, "--stub", engine, *toolkit_volumes(name, engine))
        if built.returncode != 0:
            raise RuntimeError("qpkmake build %s: %s%s" % (name, built.stdout, built.stderr))
        installers[name] = installer
    return installers
