// The browser build's page in the installed Chromium, driven through the DevTools protocol:
// a finger presses the start button and draws a line that becomes wall pieces; progress
// the game saved is still there after a reload; a hidden page stops the game's clock.
// Usage: node PageTest.js URL SCREENSHOT_DIR [DESKTOP_PNG]   (scripts/web-test serves the page and runs it;
// DESKTOP_PNG is the desktop's headless picture of the pre-game screen, beside it DESKTOP-late.png)
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");

const [url, shots, desktopPicture] = process.argv.slice(2);
const CHROMIUM = "/usr/bin/chromium";
const ARGS = ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
  "--disable-background-networking", "--disable-component-update", "--disable-sync",
  "--no-first-run", "--no-default-browser-check"];

let failures = 0;
function check(ok, what) {
  console.log((ok ? "ok     " : "FAILED ") + what);
  if (!ok) failures++;
}

const status = (page) => page.evaluate(() => window.Module && window.Module.herdlineStatus && window.Module.herdlineStatus());
async function waitStatus(page, test, what, timeout = 90000) {
  const start = Date.now();
  let last = null;
  while (Date.now() - start < timeout) {
    last = await status(page).catch(() => null);
    if (last && last.failure) break;
    if (last && test(last)) return last;
    await new Promise((r) => setTimeout(r, 250));
  }
  check(false, what + " (last status: " + JSON.stringify(last) + ")");
  return null;
}

// Screen pixels from the bottom left (as the game reports them) to page pixels.
async function toPage(page, s, at) {
  const r = await page.evaluate(() => {
    const b = document.getElementById("canvas").getBoundingClientRect();
    return { left: b.left, top: b.top, width: b.width, height: b.height };
  });
  return { x: r.left + at[0] * r.width / s.screen[0], y: r.top + (s.screen[1] - at[1]) * r.height / s.screen[1] };
}

async function open(browser, address) {
  const page = await browser.newPage();
  await page.setViewport({ width: 540, height: 960, hasTouch: true, isMobile: true, deviceScaleFactor: 1 });
  page.on("console", (m) => { if (/herdline|error/i.test(m.text())) console.log("  page: " + m.text()); });
  await page.goto(address);
  return page;
}

// The share of 30-pixel cells whose mean colour is within `tolerance` (0..255 per channel) in two
// pictures of one size: a coarse look that holds what sits where, not the pixels themselves.
async function sameLayoutShare(page, fileA, fileB, tolerance = 24) {
  const urls = [fileA, fileB].map((f) => "data:image/png;base64," + fs.readFileSync(f).toString("base64"));
  return page.evaluate(async (urls, tolerance) => {
    const cells = async (u) => {
      const img = new Image();
      img.src = u;
      await img.decode();
      const c = new OffscreenCanvas(img.width, img.height);
      const g = c.getContext("2d");
      g.drawImage(img, 0, 0);
      const d = g.getImageData(0, 0, img.width, img.height).data;
      const n = 30, out = [];
      for (let y = 0; y + n <= img.height; y += n)
        for (let x = 0; x + n <= img.width; x += n) {
          const m = [0, 0, 0];
          for (let j = 0; j < n; j++)
            for (let i = 0; i < n; i++)
              for (let k = 0; k < 3; k++) m[k] += d[((y + j) * img.width + x + i) * 4 + k];
          out.push(m.map((v) => v / (n * n)));
        }
      return { w: img.width, h: img.height, out };
    };
    const [a, b] = [await cells(urls[0]), await cells(urls[1])];
    if (a.w !== b.w || a.h !== b.h) return 0;
    let same = 0;
    a.out.forEach((m, i) => { if (m.every((v, k) => Math.abs(v - b.out[i][k]) <= tolerance)) same++; });
    return same / a.out.length;
  }, urls, tolerance);
}

async function touchAndDraw(browser) {
  const page = await open(browser, url);
  let s = await waitStatus(page, (x) => x.buttons && x.buttons.StartButton, "the pre-game screen shows its start button");
  if (!s) return;
  // Once the crowd has gathered (within its first second), the pre-game picture is the
  // desktop's of the same scene: crowd, the gate's number and the start text in the same places.
  await new Promise((r) => setTimeout(r, 2500));
  await page.screenshot({ path: path.join(shots, "1-pre-game.png") });
  if (desktopPicture) {
    const share = await sameLayoutShare(page, path.join(shots, "1-pre-game.png"), desktopPicture);
    const flipped = await sameLayoutShare(page, path.join(shots, "1-pre-game.png"), desktopPicture.replace(/\.png$/, "-late.png"));
    check(share >= 0.97 && flipped < 0.97,
      "the pre-game picture matches the desktop's (" + (100 * share).toFixed(1) + "% of cells alike; " +
      (100 * flipped).toFixed(1) + "% against a later frame of play)");
  }
  s = await status(page);
  check(s.started === false && s.wallsPlaced === 0, "nothing is played before the start tap");
  const start = await toPage(page, s, s.buttons.StartButton);
  await page.touchscreen.tap(start.x, start.y);
  s = await waitStatus(page, (x) => x.started, "the start tap starts play", 20000);
  if (!s) return;
  check(s.crowdSize > 0, "the player crowd runs (" + s.crowdSize + " persons)");
  // One finger draws across the track in front of the crowd; a second finger meanwhile is ignored.
  const from = await toPage(page, s, [s.screen[0] * 0.25, s.screen[1] * 0.45]);
  const to = await toPage(page, s, [s.screen[0] * 0.75, s.screen[1] * 0.55]);
  await page.touchscreen.touchStart(from.x, from.y);
  for (let i = 1; i <= 12; i++) {
    await page.touchscreen.touchMove(from.x + (to.x - from.x) * i / 12, from.y + (to.y - from.y) * i / 12);
    await new Promise((r) => setTimeout(r, 40));
  }
  await page.touchscreen.touchEnd();
  s = await waitStatus(page, (x) => x.wallsPlaced > 0, "the drawn line becomes wall pieces", 20000);
  if (s) check(true, s.wallsPlaced + " wall pieces placed");
  if (s) check(s.sound.device && s.sound.played > 0, "the page's sound device plays the game's effects (" + s.sound.played + " so far)");
  await page.screenshot({ path: path.join(shots, "2-drawn.png") });

  // Hidden, as a phone hides a page in the background: the game's clock stands still.
  await page.evaluate(() => {
    Object.defineProperty(document, "hidden", { value: true, configurable: true });
    Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
  });
  const hidden = await status(page);
  await new Promise((r) => setTimeout(r, 1500));
  const later = await status(page);
  check(hidden.timeScale === 0 && later.gameTime === hidden.gameTime,
    "a hidden page stops game time (" + hidden.gameTime.toFixed(3) + " s, then " + later.gameTime.toFixed(3) + " s)");
  await page.evaluate(() => {
    Object.defineProperty(document, "hidden", { value: false, configurable: true });
    Object.defineProperty(document, "visibilityState", { value: "visible", configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
  });
  s = await waitStatus(page, (x) => x.gameTime > later.gameTime, "shown again, the game goes on", 10000);
  await page.close();
}

async function savedProgressOutlivesAReload(browser) {
  // The autoplayer wins a level and presses next level; after a reload the next level starts
  // with the coins it earned.
  const page = await open(browser, url + "?autoplay=1");
  const before = await waitStatus(page, (x) => x.scene !== "" && x.frames > 0, "the page starts");
  if (!before) return;
  const done = await waitStatus(page, (x) => x.result === "won" && x.coins > before.coins,
    "the autoplayed level is won and pays coins", 240000);
  if (!done) return;
  await page.screenshot({ path: path.join(shots, "3-won.png") });
  if (!await waitStatus(page, (x) => x.level === before.level + 1, "next level is pressed and saved", 60000)) return;
  // Saving to IndexedDB ends later than the write; wait for it.
  await page.waitForFunction(() => window.Module.herdlineSaves > 0 && !window.Module.herdlineSaving(), { timeout: 20000 });
  const kept = await status(page);
  await page.reload();
  const again = await waitStatus(page, (x) => x.scene === "Level" + kept.level,
    "the reloaded page starts in level " + kept.level);
  if (!again) return;
  check(again.coins === kept.coins && again.level === kept.level && kept.level === before.level + 1,
    "after a reload the next level starts with the coins kept (coins " + kept.coins + " -> " + again.coins +
    ", level " + before.level + " -> " + again.level + ", scene " + again.scene + ")");
  await page.close();
}

(async () => {
  fs.mkdirSync(shots, { recursive: true });
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "herdline-web-test-"));
  const browser = await puppeteer.launch({ executablePath: CHROMIUM, headless: true, args: ARGS, userDataDir: profile });
  try {
    await touchAndDraw(browser);
    await savedProgressOutlivesAReload(browser);
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  console.log(failures ? failures + " check(s) failed" : "every check passed");
  process.exit(failures ? 1 : 0);
})().catch((e) => {
  console.error("web-test: " + e.message);
  process.exit(1);
});
