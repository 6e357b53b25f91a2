"""A signed installer, signed from Linux as a packager would (osslsigncode
with a throwaway certificate made by openssl): the signature verifies,
qpkmake verify accepts it, the engine installs it under Wine, and the
uninstaller it writes is a clean unsigned program that removes the product."""
import os
import shutil
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
from wine_harness import Checks, WineSession, parse_arguments
from uninstall_support import build_product, qpkmake, uninstall, uninstall_key, uninstaller_of

PRODUCT = "Signed Test"
PROJECT = "[Product]\nName = %s\nVersion = 1.0\nFlags = Uninstallable\n\n[Files]\napp.txt\n" % PRODUCT
APP = b"the signed product\r\n"


def run(command, scratch):
    return subprocess.run(command, capture_output=True, text=True, timeout=120, cwd=scratch)


def make_certificate(scratch):
    made = run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=Quillpack Test",
                "-keyout", "key.pem", "-out", "cert.pem"], scratch)
    if made.returncode != 0:
        raise RuntimeError("openssl: %s" % made.stderr)


def sign(scratch, unsigned, signed):
    done = run(["osslsigncode", "sign", "-certs", "cert.pem", "-key", "key.pem", "-n", PRODUCT,
                "-in", unsigned, "-out", signed], scratch)
    if done.returncode != 0:
        raise RuntimeError("osslsigncode sign: %s%s" % (done.stdout, done.stderr))


def certificate_entry(image):
    """The certificate table's (offset, size) from the data directory."""
    pe = struct.unpack_from("<I", image, 0x3C)[0]
    magic = struct.unpack_from("<H", image, pe + 0x18)[0]
    return struct.unpack_from("<II", image, pe + (0xA8 if magic == 0x20B else 0x98))


def checksum_field(image):
    return struct.unpack_from("<I", image, 0x3C)[0] + 0x58


def without_checksum(image):
    """The image with its PE checksum field blanked: signing rewrites it."""
    at = checksum_field(image)
    return image[:at] + b"\0\0\0\0" + image[at + 4:]


def check_signature(checks, scratch, host, signed):
    verified = run(["osslsigncode", "verify", "-CAfile", "cert.pem", "-in", signed], scratch)
    checks.check(verified.returncode == 0, "the signature verifies: %s" % verified.stdout[-300:])
    offset, size = certificate_entry(open(signed, "rb").read())
    checks.check(size > 0 and offset + size == os.path.getsize(signed),
                 "the certificate table ends the signed file: %r" % ((offset, size),))
    inspected = qpkmake(host, "verify", signed)
    checks.check(inspected.returncode == 0 and inspected.stdout.rstrip().endswith("is sound"),
                 "qpkmake verify accepts the signed installer: %s" % inspected.stdout[-400:])


def check_checksummed(checks, host, engine, scratch):
    """The one combination that cannot work: VerifyImageChecksum on a signed
    installer. The build warns; verify explains the failed check."""
    folder = os.path.join(scratch, "checksummed")
    os.makedirs(folder)
    with open(os.path.join(folder, "app.txt"), "wb") as out:
        out.write(APP)
    project = os.path.join(folder, "product.qpk")
    with open(project, "w") as out:
        out.write(PROJECT.replace("Flags = Uninstallable", "Flags = Uninstallable VerifyImageChecksum"))
    unsigned, signed = os.path.join(scratch, "checksummed.exe"), os.path.join(scratch, "checksummed-signed.exe")
    built = qpkmake(host, "build", project, "-o", unsigned, "--stub", engine)
    checks.check(built.returncode == 0 and "warning: " in built.stderr and "a signed installer fails" in built.stderr,
                 "the build warns about VerifyImageChecksum: %r" % built.stderr)
    sign(scratch, unsigned, signed)
    inspected = qpkmake(host, "verify", signed)
    checks.check(inspected.returncode == 2 and "(code 40)" in inspected.stdout
                 and "the installer is signed, and signing changes the header" in inspected.stdout,
                 "verify explains the signed installer's failed image check: %s" % inspected.stdout[-500:])


def check_uninstaller(checks, wine, scratch, unsigned_uninstaller):
    path = wine.host_path(uninstaller_of(wine, PRODUCT))
    written = open(path, "rb").read()
    checks.check(certificate_entry(written) == (0, 0),
                 "the uninstaller has no certificate entry: %r" % (certificate_entry(written),))
    # The uninstaller of the same installer unsigned: the two differ only in
    # the PE checksum, which signing rewrote in the installer's header.
    expected = open(unsigned_uninstaller, "rb").read()
    checks.check(without_checksum(written) == without_checksum(expected),
                 "the uninstaller equals the unsigned installer's, checksum aside (%d and %d bytes)"
                 % (len(written), len(expected)))
    unsigned = run(["osslsigncode", "verify", "-in", path], scratch)
    checks.check(unsigned.returncode != 0 and "No signature found" in unsigned.stdout + unsigned.stderr,
                 "the uninstaller carries no signature: %s" % (unsigned.stdout + unsigned.stderr)[-300:])


def main():
    options = parse_arguments()
    checks = Checks()
    scratch = tempfile.mkdtemp(prefix="qpk-signing-")
    try:
        unsigned = build_product(options.host, options.engine, os.path.join(scratch, "product"), PROJECT,
                                 {"app.txt": APP}, os.path.join(scratch, "unsigned.exe"))
        signed = os.path.join(scratch, "signed.exe")
        make_certificate(scratch)
        sign(scratch, unsigned, signed)
        unsigned_uninstaller = os.path.join(scratch, "unsigned-uninstaller.exe")
        made = qpkmake(options.host, "uninstaller", unsigned, unsigned_uninstaller)
        if made.returncode != 0:
            raise RuntimeError("qpkmake uninstaller: %s%s" % (made.stdout, made.stderr))
        with checks.step("the signature", None):
            check_signature(checks, scratch, options.host, signed)
        with checks.step("a signed installer with VerifyImageChecksum", None):
            check_checksummed(checks, options.host, options.engine, scratch)
        with WineSession(options.wine_base, options.artifacts, "signing") as wine:
            with checks.step("installation", wine):
                result = wine.run(signed, ["/a"], timeout=90)
                checks.check(not result.timed_out and result.exit_code == 1 and result.boxes == [],
                             "installed: exit code %r, boxes %r" % (result.exit_code, result.boxes))
                placed = wine.drive_c("Program Files", PRODUCT, "app.txt")
                checks.check(os.path.exists(placed) and open(placed, "rb").read() == APP, "app.txt placed")
                check_uninstaller(checks, wine, scratch, unsigned_uninstaller)
            with checks.step("uninstallation", wine):
                result = uninstall(wine, PRODUCT)
                checks.check(not result.timed_out and result.exit_code == 1 and result.boxes == [],
                             "uninstalled: exit code %r, boxes %r" % (result.exit_code, result.boxes))
                checks.check(not os.path.exists(wine.drive_c("Program Files", PRODUCT, "app.txt")), "app.txt removed")
                checks.check(uninstall_key(wine, PRODUCT) is None, "the uninstall key is gone")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    checks.finish()


main()
