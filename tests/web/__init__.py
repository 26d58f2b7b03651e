"""The browser build in headless Chromium."""
