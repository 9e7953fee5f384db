#!/usr/bin/python3
"""The word processor's way to an estimate, the way dalko is measured against: LibreOffice
started headless, a new document made from the template, each placeholder replaced with
"replace all" through its UNO interface, the document written as PDF, the office closed.

Usage: wordprocessor_route.py TEMPLATE REPLACEMENTS OUT.pdf PROFILE
  REPLACEMENTS: dalko-calc's output; its "#name&<TAB>value" lines are replaced in order.
  PROFILE: the office's user profile folder, kept between runs as a user's is (the first run
  makes it).
"""
import os
import subprocess
import sys
import time

import uno
from com.sun.star.beans import PropertyValue
from com.sun.star.connection import NoConnectException

# The launcher, which starts the office again when a new profile asks it to.
OFFICE = "/usr/lib/libreoffice/program/soffice"


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


def replacements(path):
    with open(path, encoding="utf-8") as lines:
        pairs = (line.rstrip("\n").split("\t", 1) for line in lines)
        return [(name, value) for name, value in pairs if name.startswith("#")]


def connect(pipe, office):
    context = uno.getComponentContext()
    resolver = context.ServiceManager.createInstanceWithContext(
        "com.sun.star.bridge.UnoUrlResolver", context)
    deadline = time.monotonic() + 60
    while True:
        try:
            return resolver.resolve(
                f"uno:pipe,name={pipe};urp;StarOffice.ComponentContext")
        except NoConnectException:
            if office.poll() is not None or time.monotonic() > deadline:
                raise SystemExit("LibreOffice did not start")
            time.sleep(0.02)


def main():
    template, values, pdf, profile = sys.argv[1:5]
    pipe = f"dalko-bench-{os.getpid()}"
    office = subprocess.Popen([
        OFFICE, "--headless", "--invisible", "--norestore", "--nologo",
        f"-env:UserInstallation={uno.systemPathToFileUrl(os.path.abspath(profile))}",
        f"--accept=pipe,name={pipe};urp;"])
    try:
        context = connect(pipe, office)
        desktop = context.ServiceManager.createInstanceWithContext(
            "com.sun.star.frame.Desktop", context)
        document = desktop.loadComponentFromURL(
            uno.systemPathToFileUrl(os.path.abspath(template)), "_blank", 0,
            (prop("AsTemplate", True), prop("Hidden", True),
             prop("FilterName", "HTML (StarWriter)")))
        for name, value in replacements(values):
            search = document.createReplaceDescriptor()
            search.SearchString = name
            search.ReplaceString = value
            document.replaceAll(search)
        document.storeToURL(uno.systemPathToFileUrl(os.path.abspath(pdf)),
                            (prop("FilterName", "writer_pdf_Export"),))
        document.close(True)
        desktop.terminate()
    finally:
        try:
            office.wait(timeout=60)
        except subprocess.TimeoutExpired:
            office.kill()
            office.wait()


if __name__ == "__main__":
    main()
