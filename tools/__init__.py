"""The Python toolkit that the scripts and the tests share.

    program         the window title, the repository's folders, the settings
                    CTest hands the tests
    processes       ending a process, or its whole process group
    image           RGB images: PPM and PNG in, PNG out
    scene_colours   the scene's colours on the screen, and "is this the scene"
    xsession        a private X session (Xvfb + openbox), xdotool input, screenshots
    xlib            Xlib through ctypes, for the windows made here and in the tests
    root_watch      what is made, mapped or shown on an X session's root window
    webpage         the browser build in headless Chromium, driven by puppeteer-core
    headless_run    scripts/run and scripts/make-screenshot without a display
    scene_shot      the icon's artwork (scripts/make-icons)
    soak            the soak (scripts/soak, CTest's soak label)

Everything is imported by package, `from tools import xsession`, with the
repository's root on sys.path: CTest sets PYTHONPATH to it, the scripts run
`python3 -m tools.<module>` from it. Nothing here imports from tests/.
"""
