// Drives one page in an already running browser for tools/webpage.py, with
// puppeteer-core: Chromium through the DevTools protocol, Firefox through
// WebDriver BiDi. One JSON request a line on stdin, one JSON answer a line on
// stdout ({"ok": true, "value": ...} or {"ok": false, "error": "..."}).
//
// Usage: node driver.js WS_ENDPOINT [cdp|webDriverBiDi]
// Requests: open {url, width, height, scale, mobile, touch, landscape, media,
// init, waitFor}, goto {url, waitFor}, wait {expr, timeoutMs}, eval {expr},
// key {key, modifiers}, move {x, y}, click {x, y}, down {button}, up {button},
// tap {x, y}, swipe {points}, resize {width, height}, screenshot {path},
// accessible {selector}, axe {options}, cdp {method, params}, messages {},
// close {}.
// waitFor is an expression the page must make true; by default, that a frame
// has been drawn. open and goto answer the ms from navigation to the first
// drawn frame, or null when none was drawn. init is a script run in every
// document of the page before its own scripts. axe runs axe-core (from npm,
// as the lockfile pins it) on the page and answers its violations.
'use strict';

const fs = require('fs');
const readline = require('readline');
const puppeteer = require('puppeteer-core');

// Counts the frames the page draws (each starts with a clear) and notes when
// the first one was drawn, in ms from the start of navigation.
function frameCounter() {
  window.__teatableFrames = 0;
  window.__teatableFirstFrameMs = null;
  if (typeof WebGLRenderingContext == 'undefined') return;  // no WebGL at all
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

const FIRST_FRAME = 'window.__teatableFirstFrameMs !== null';

async function main() {
  const protocol = process.argv[3] || 'cdp';
  const browser = await puppeteer.connect({browserWSEndpoint: process.argv[2],
                                           protocol, defaultViewport: null});
  let page = null;
  let viewport = null;
  const messages = [];

  // Navigates, then waits for req.waitFor (by default the first frame).
  async function navigate(req) {
    await page.goto(req.url, {waitUntil: 'load'});
    await page.waitForFunction(req.waitFor || FIRST_FRAME, {timeout: req.timeoutMs || 30000});
    return page.evaluate(() => window.__teatableFirstFrameMs ?? null);
  }

  const ops = {
    async open(req) {
      if (page) await page.close();  // one page at a time: its timers stop with it
      messages.length = 0;
      page = await browser.newPage();
      await page.bringToFront();  // a windowed browser's keys go to this page
      page.on('console', (m) => messages.push({type: m.type(), text: m.text()}));
      page.on('pageerror', (e) => messages.push({type: 'pageerror', text: String(e)}));
      viewport = {width: req.width, height: req.height, deviceScaleFactor: req.scale || 1,
                  isMobile: !!req.mobile, hasTouch: !!req.touch, isLandscape: !!req.landscape};
      await page.setViewport(viewport);
      if (req.media && req.media.length) await page.emulateMediaFeatures(req.media);
      await page.evaluateOnNewDocument(frameCounter);
      if (req.init) await page.evaluateOnNewDocument(req.init);
      return navigate(req);
    },
    async goto(req) {
      return navigate(req);
    },
    async wait(req) {
      await page.waitForFunction(req.expr, {timeout: req.timeoutMs || 30000});
      return null;
    },
    async eval(req) {
      return page.evaluate(req.expr);
    },
    async key(req) {
      const mods = req.modifiers || [];
      for (const m of mods) await page.keyboard.down(m);
      // WebDriver names no "Space" key: over BiDi it is the character.
      await page.keyboard.press(protocol != 'cdp' && req.key == 'Space' ? ' ' : req.key);
      for (const m of mods.slice().reverse()) await page.keyboard.up(m);
      return null;
    },
    async move(req) {
      // One motion event, straight to the point: puppeteer's steps count
      // differently over the two protocols (over BiDi, a step goes first to
      // where the last move ended).
      await page.mouse.move(req.x, req.y, {steps: protocol == 'cdp' ? 1 : 0});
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
    async tap(req) {
      await page.touchscreen.tap(req.x, req.y);
      return null;
    },
    async swipe(req) {
      const [first, ...rest] = req.points;
      await page.touchscreen.touchStart(first[0], first[1]);
      for (const [x, y] of rest) await page.touchscreen.touchMove(x, y);
      await page.touchscreen.touchEnd();
      return null;
    },
    async resize(req) {
      viewport = {...viewport, width: req.width, height: req.height};
      await page.setViewport(viewport);
      return null;
    },
    async accessible(req) {
      const element = await page.$(req.selector);
      return page.accessibility.snapshot({root: element, interestingOnly: false});
    },
    async axe(req) {
      const source = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
      await page.evaluate(source);
      return page.evaluate(async (options) => {
        const found = await window.axe.run(document, options);
        return found.violations.map((v) => ({id: v.id, impact: v.impact, help: v.help,
                                            nodes: v.nodes.map((n) => n.target.join(' '))}));
      }, req.options || {});
    },
    async cdp(req) {
      const session = await page.createCDPSession();
      try {
        return await session.send(req.method, req.params || {});
      } finally {
        await session.detach();
      }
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
