// The page's frame time at the 300-person sample, in the installed Chromium (headless, WebGL2
// on its software rasteriser): the run that bench/page_frame plays natively. Prints one JSON
// line: the page's FrameTimes figures, the canvas size and the renderer.
// Usage: node MeasureFrames.js URL   (scripts/web-measure serves the page and runs it)
"use strict";
const os = require("os");
const fs = require("fs");
const path = require("path");
const puppeteer = require("puppeteer-core");

const [url] = process.argv.slice(2);
const RUN = "?scene=scenes/samples/crowd300.json&fps=60&start-game-at=60&measure=120&frames=420";
const ARGS = ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
  "--disable-background-networking", "--disable-component-update", "--disable-sync",
  "--no-first-run", "--no-default-browser-check"];

(async () => {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "herdline-web-measure-"));
  const browser = await puppeteer.launch({ executablePath: "/usr/bin/chromium", headless: true, args: ARGS, userDataDir: profile });
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 540, height: 960, deviceScaleFactor: 1 });
    await page.goto(url + RUN);
    // Short looks at the status: one long wait would outlast the protocol's own time limit.
    const status = () => page.evaluate(() => window.Module && window.Module.herdlineStatus && window.Module.herdlineStatus());
    const start = Date.now();
    let s = null;
    while (!(s && (s.failure || s.frames >= 420))) {
      if (Date.now() - start > 900000) throw new Error("the run did not reach frame 420 in 15 minutes: " + JSON.stringify(s));
      await new Promise((r) => setTimeout(r, 1000));
      s = await status().catch(() => null);
    }
    if (s.failure) throw new Error("the game stopped: " + s.failure);
    const renderer = await page.evaluate(() => {
      const g = document.createElement("canvas").getContext("webgl2");
      const info = g && g.getExtension("WEBGL_debug_renderer_info");
      return info ? g.getParameter(info.UNMASKED_RENDERER_WEBGL) : "unknown";
    });
    console.log(JSON.stringify({ measured: s.measured, screen: s.screen, crowdSize: s.crowdSize, renderer }));
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
})().catch((e) => {
  console.error("web-measure: " + e.message);
  process.exit(1);
});
