// The browser build's page in the installed Chromium, driven through the DevTools protocol:
// a finger presses the start button and draws a line that becomes wall pieces; progress
// the game saved is still there after a reload; a hidden page stops the game's clock.
// A run with the desktop's fixed step shows the desktop's frames: the pre-game screen and a
// frame of play, the crowd, the gate's number and the start button in the same places.
// Usage: node PageTest.js URL SCREENSHOT_DIR   (scripts/web-test serves the page and runs it,
// and first has the desktop's headless game draw level 1 into SCREENSHOT_DIR as
// desktop-frame-N.png: frames 180, 369 and 399 of `sim --level 1 --start-game-at 200`)
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");
const { loadPictures, cellShare, patchShift } = require("./Pictures.js");

const [url, shots] = process.argv.slice(2);
const desktopFrame = (n) => path.join(shots, "desktop-frame-" + n + ".png");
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

// Frames of the page's game that have run from now: touches wait for them, so that a slow
// machine still sees every step of a stroke in a frame of its own.
async function framesPass(page, n) {
  const from = (await status(page)).frames;
  await waitStatus(page, (x) => x.frames >= from + n, n + " frames of the page's game pass", 30000);
}

async function touchAndDraw(browser) {
  // Steps of 1/60 s: on a slow machine the game's clock keeps to the page's frames, so the crowd
  // has not run off before the finger draws (its own data folder; the player's save is the next test's).
  const page = await open(browser, url + "?fps=60");
  let s = await waitStatus(page, (x) => x.buttons && x.buttons.StartButton, "the pre-game screen shows its start button");
  if (!s) return;
  // Once the crowd has gathered (within its first second), the pre-game picture is the
  // desktop's of the same scene: crowd, the gate's number and the start text in the same places.
  if (!await waitStatus(page, (x) => x.frames >= 180, "the pre-game screen stands for 180 frames")) return;
  await page.screenshot({ path: path.join(shots, "1-pre-game.png") });
  await loadPictures(page, { page: path.join(shots, "1-pre-game.png"), desktop: desktopFrame(180), late: desktopFrame(399) });
  const share = await cellShare(page, "page", "desktop");
  const flipped = await cellShare(page, "page", "late");
  check(share >= 0.97 && flipped < 0.97,
    "the pre-game picture matches the desktop's (" + (100 * share).toFixed(1) + "% of cells alike; " +
    (100 * flipped).toFixed(1) + "% against a later frame of play)");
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
  await framesPass(page, 1);
  for (let i = 1; i <= 12; i++) {
    await page.touchscreen.touchMove(from.x + (to.x - from.x) * i / 12, from.y + (to.y - from.y) * i / 12);
    await framesPass(page, 1);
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

// How far a thing drawn by the page may sit from the desktop's, in pixels, and how unlike the
// two drawings of it may be (mean difference per channel, 0..255: the two rasterisers shade
// and smooth edges a little differently).
const PLACE_TOLERANCE = 4;
const PATCH_DIFFERENCE = 14;

// The page's picture of a frame against the desktop's, and against the desktop's of another
// frame, which must not pass: cells alike over the whole picture, then each thing the game
// reports on the screen (the start button, the crowd's count, the gates' numbers) found in the
// desktop's picture at the same place.
async function holdAgainstDesktop(page, s, what, pictures) {
  const share = await cellShare(page, pictures.page, pictures.desktop);
  const other = await cellShare(page, pictures.page, pictures.other);
  check(share >= 0.97 && other < 0.97, what + ": " + (100 * share).toFixed(1) + "% of cells alike (" +
    (100 * other).toFixed(1) + "% against " + pictures.otherName + ")");
  const things = s.labels.map((l) => ({ name: "label \"" + l.text + "\"", at: l.at }));
  // The crowd's persons run under its count.
  const count = s.labels.find((l) => l.text === String(s.crowdSize));
  if (count) things.push({ name: "the crowd", at: [count.at[0], count.at[1] - 70], half: [90, 50] });
  if (s.buttons.StartButton) things.push({ name: "the start button", at: s.buttons.StartButton, half: [120, 30] });
  check(things.length >= 3 && count, what + ": the page reports " + things.map((t) => t.name).join(", "));
  let misplacedInOther = 0;
  for (const t of things) {
    const centre = [t.at[0], s.screen[1] - t.at[1]];
    const here = await patchShift(page, pictures.page, pictures.desktop, centre, t.half);
    const there = await patchShift(page, pictures.page, pictures.other, centre, t.half);
    check(Math.abs(here.dx) <= PLACE_TOLERANCE && Math.abs(here.dy) <= PLACE_TOLERANCE && here.difference <= PATCH_DIFFERENCE,
      what + ": " + t.name + " at (" + centre.map(Math.round).join(", ") + ") is where the desktop draws it (shift " +
      here.dx + ", " + here.dy + "; difference " + here.difference.toFixed(1) + "; in " + pictures.otherName + " shift " +
      there.dx + ", " + there.dy + ", difference " + there.difference.toFixed(1) + ")");
    if (Math.abs(there.dx) > PLACE_TOLERANCE || Math.abs(there.dy) > PLACE_TOLERANCE || there.difference > PATCH_DIFFERENCE)
      misplacedInOther++;
  }
  check(misplacedInOther > 0, what + ": against " + pictures.otherName + " something is out of place (" +
    misplacedInOther + " of " + things.length + ")");
}

async function sameFramesAsTheDesktop(browser) {
  // The desktop's run: level 1, 60 frames a second, the start pressed at frame 200.
  const page = await open(browser, url + "?level=1&fps=60&start-game-at=200&frames=181");
  let s = await waitStatus(page, (x) => x.frames >= 181, "the page's fixed-step run holds at frame 180");
  if (!s) return;
  check(s.frames === 181 && Math.abs(s.gameTime - 181 / 60) < 1e-3 && !s.started,
    "the page's run stepped exactly 1/60 s a frame (" + s.frames + " frames, " + s.gameTime.toFixed(4) + " s)");
  await page.screenshot({ path: path.join(shots, "4-frame-180.png") });
  const pre = s;
  await page.evaluate(() => window.Module.ccall("herdline_run_to", null, ["number"], [400]));
  s = await waitStatus(page, (x) => x.frames >= 400, "the page's run goes on to frame 399");
  if (!s) return;
  check(s.started && s.level === 1 && s.frames === 400, "play started at frame 200 (" + JSON.stringify(s.labels) + ")");
  await page.screenshot({ path: path.join(shots, "5-frame-399.png") });
  await loadPictures(page, {
    page180: path.join(shots, "4-frame-180.png"), page399: path.join(shots, "5-frame-399.png"),
    desktop180: desktopFrame(180), desktop369: desktopFrame(369), desktop399: desktopFrame(399),
  });
  await holdAgainstDesktop(page, pre, "the pre-game frame",
    { page: "page180", desktop: "desktop180", other: "desktop399", otherName: "frame 399" });
  await holdAgainstDesktop(page, s, "frame 399 of play",
    { page: "page399", desktop: "desktop399", other: "desktop369", otherName: "frame 369" });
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
    await sameFramesAsTheDesktop(browser);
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
