// Drives one page in an already running Chromium for tools/webpage.py, with
// puppeteer-core: one JSON request a line on stdin, one JSON answer a line on
// stdout ({"ok": true, "value": ...} or {"ok": false, "error": "..."}).
//
// Usage: node driver.js WS_ENDPOINT
// Requests: open {url, width, height}, eval {expr}, key {key, modifiers},
// move {x, y}, click {x, y}, down {button}, up {button}, resize {width, height},
// screenshot {path}, messages {}, close {}.
'use strict';

const readline = require('readline');
const puppeteer = require('puppeteer-core');

// Counts the frames the page draws (each starts with a clear) and notes when
// the first one was drawn, in ms from the start of navigation.
function frameCounter() {
  window.__teatableFrames = 0;
  window.__teatableFirstFrameMs = null;
  const clear = WebGLRenderingContext.prototype.clear;
  WebGLRenderingContext.prototype.clear = function(mask) {
    window.__teatableFrames++;
    if (window.__teatableFrames == 1) {
      // The frame's drawing runs in this task; it is drawn when the task ends.
      setTimeout(() => { window.__teatableFirstFrameMs = performance.now(); }, 0);
    }
    return clear.call(this, mask);
  };
}

async function main() {
  const browser = await puppeteer.connect({browserWSEndpoint: process.argv[2],
                                           defaultViewport: null});
  let page = null;
  const messages = [];

  const ops = {
    async open(req) {
      if (page) await page.close();  // one page at a time: its timers stop with it
      messages.length = 0;
      page = await browser.newPage();
      page.on('console', (m) => messages.push({type: m.type(), text: m.text()}));
      page.on('pageerror', (e) => messages.push({type: 'pageerror', text: String(e)}));
      await page.setViewport({width: req.width, height: req.height, deviceScaleFactor: 1});
      await page.evaluateOnNewDocument(frameCounter);
      await page.goto(req.url, {waitUntil: 'load'});
      await page.waitForFunction(() => window.__teatableFirstFrameMs !== null,
                                 {timeout: req.timeoutMs || 30000});
      return page.evaluate(() => window.__teatableFirstFrameMs);
    },
    async eval(req) {
      return page.evaluate(req.expr);
    },
    async key(req) {
      const mods = req.modifiers || [];
      for (const m of mods) await page.keyboard.down(m);
      await page.keyboard.press(req.key);
      for (const m of mods.slice().reverse()) await page.keyboard.up(m);
      return null;
    },
    async move(req) {
      await page.mouse.move(req.x, req.y, {steps: 1});
      return null;
    },
    async click(req) {
      await page.mouse.click(req.x, req.y, {button: req.button || 'left'});
      return null;
    },
    async down(req) {
      await page.mouse.down({button: req.button || 'left'});
      return null;
    },
    async up(req) {
      await page.mouse.up({button: req.button || 'left'});
      return null;
    },
    async resize(req) {
      await page.setViewport({width: req.width, height: req.height, deviceScaleFactor: 1});
      return null;
    },
    async screenshot(req) {
      await page.screenshot({path: req.path, type: 'png'});
      return req.path;
    },
    async messages() {
      return messages;
    },
    async close() {
      await browser.disconnect();
      process.exit(0);
    },
  };

  const lines = readline.createInterface({input: process.stdin});
  for await (const line of lines) {
    const req = JSON.parse(line);
    let answer;
    try {
      answer = {ok: true, value: await ops[req.op](req)};
    } catch (e) {
      answer = {ok: false, error: String(e && e.stack || e)};
    }
    process.stdout.write(JSON.stringify(answer) + '\n');
  }
  await browser.disconnect();
}

main().catch((e) => {
  process.stderr.write(String(e && e.stack || e) + '\n');
  process.exit(1);
});
