// Pictures held against each other inside a browser page, which decodes the PNGs itself (no
// image library here). Positions are in picture pixels from the top left.
"use strict";
const fs = require("fs");

// Decodes the files ({name: file}) into the page, where the other functions find them by name.
async function loadPictures(page, named) {
  const urls = {};
  for (const [name, file] of Object.entries(named))
    urls[name] = "data:image/png;base64," + fs.readFileSync(file).toString("base64");
  await page.evaluate(async (urls) => {
    window.herdlinePictures = window.herdlinePictures || {};
    for (const [name, url] of Object.entries(urls)) {
      const img = new Image();
      img.src = url;
      await img.decode();
      const c = new OffscreenCanvas(img.width, img.height);
      const g = c.getContext("2d");
      g.drawImage(img, 0, 0);
      window.herdlinePictures[name] = g.getImageData(0, 0, img.width, img.height);
    }
  }, urls);
}

// The share of 30-pixel cells whose mean colour is within `tolerance` (0..255 per channel) in
// two pictures of one size: a coarse look that holds what sits where, not the pixels themselves.
function cellShare(page, a, b, tolerance = 24) {
  return page.evaluate((a, b, tolerance) => {
    const cells = (p) => {
      const n = 30, out = [];
      for (let y = 0; y + n <= p.height; y += n)
        for (let x = 0; x + n <= p.width; x += n) {
          const m = [0, 0, 0];
          for (let j = 0; j < n; j++)
            for (let i = 0; i < n; i++)
              for (let k = 0; k < 3; k++) m[k] += p.data[((y + j) * p.width + x + i) * 4 + k];
          out.push(m.map((v) => v / (n * n)));
        }
      return out;
    };
    const [pa, pb] = [window.herdlinePictures[a], window.herdlinePictures[b]];
    if (pa.width !== pb.width || pa.height !== pb.height) return 0;
    const [ca, cb] = [cells(pa), cells(pb)];
    let same = 0;
    ca.forEach((m, i) => { if (m.every((v, k) => Math.abs(v - cb[i][k]) <= tolerance)) same++; });
    return same / ca.length;
  }, a, b, tolerance);
}

// Where the patch of `a` around `centre` (half sizes `half`) sits in `b`: the shift within
// `reach` pixels that makes the two most alike, and how alike (mean difference per channel,
// 0..255). A thing drawn in the same place gives a shift near 0 and a small difference.
function patchShift(page, a, b, centre, half = [48, 32], reach = 20) {
  return page.evaluate((a, b, centre, half, reach) => {
    const [pa, pb] = [window.herdlinePictures[a], window.herdlinePictures[b]];
    const [cx, cy] = centre.map(Math.round);
    const at = (p, x, y, k) => p.data[(y * p.width + x) * 4 + k];
    let best = null;
    for (let dy = -reach; dy <= reach; dy++)
      for (let dx = -reach; dx <= reach; dx++) {
        let sum = 0, n = 0;
        for (let y = cy - half[1]; y <= cy + half[1]; y += 2)
          for (let x = cx - half[0]; x <= cx + half[0]; x += 2) {
            const [bx, by] = [x + dx, y + dy];
            if (x < 0 || y < 0 || x >= pa.width || y >= pa.height || bx < 0 || by < 0 || bx >= pb.width || by >= pb.height) continue;
            for (let k = 0; k < 3; k++) sum += Math.abs(at(pa, x, y, k) - at(pb, bx, by, k));
            n += 3;
          }
        const difference = n ? sum / n : 255;
        if (!best || difference < best.difference) best = { dx, dy, difference };
      }
    return best;
  }, a, b, centre, half, reach);
}

module.exports = { loadPictures, cellShare, patchShift };
