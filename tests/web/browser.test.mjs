// The browser build played in Debian's chromium (headless, WebGL through SwiftShader), driven by puppeteer-core:
// the whole tour in the page compared picture by picture with the desktop's, the keepsake download, a saved
// lollipop after a reload, a child's real touches through loading, home and the first making step, first-frame
// times, frame times, and the start without a network. Run by tests/web/run.sh, which builds what it needs.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import puppeteer from "puppeteer-core";
import { serve } from "../../tools/web/serve.mjs";

const site = process.env.LOLLIPOP_WEB_SITE;
const desktopTour = process.env.LOLLIPOP_DESKTOP_TOUR; // the desktop's headless tour, same seed and frame
const out = process.env.LOLLIPOP_WEB_TEST_OUT;
const chromium = process.env.LOLLIPOP_CHROMIUM || "/usr/bin/chromium";
const seed = 7;
const frame = "640x1136";
// SwiftShader and llvmpipe round colours and edges differently; a picture matches when at most this share of its
// pixels differ by more than kChannelSlack in a channel.
const kChannelSlack = 8;
const kMostDifferingShare = 0.005;
// Pictures where the platforms differ by design, with the share allowed: the keepsake message names where the
// picture went (the desktop's pictures folder; the browser's download).
const kPlatformWords = { "37-keepsake-kept.png": 0.03 };

let server;
let origin;
let browser;
const downloads = path.join(out, "downloads");

function report(line) {
  console.log("# " + line);
}

async function until(page, predicate, timeoutMs, what, ...args) {
  try {
    await page.waitForFunction(predicate, { timeout: timeoutMs, polling: 100 }, ...args);
  } catch (error) {
    const failure = await page.evaluate(() => window.lollipopFailure || "").catch(() => "");
    throw new Error(`${what}: not within ${timeoutMs} ms (${failure || error.message})`);
  }
}

// A fresh context, like a new visitor's. Chromium now and then refuses the first request right after another
// context closed ("Session with given id not found"): asked again, it answers.
async function freshContext() {
  for (let attempt = 1; ; ++attempt) {
    try {
      return await browser.createBrowserContext();
    } catch (error) {
      if (attempt >= 3 || !/Session with given id not found/.test(error.message)) throw error;
      await new Promise((r) => setTimeout(r, 250));
    }
  }
}

async function newPage(context, options = {}) {
  const page = await context.newPage();
  page.on("pageerror", (error) => report("page error: " + error.message));
  page.on("console", (message) => {
    if (message.type() === "error") report("page console: " + message.text());
  });
  if (options.touch) {
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  } else {
    await page.setViewport({ width: 360, height: 640, deviceScaleFactor: 1 });
  }
  return page;
}

// Downloads go to `downloads` while the returned session is attached (the browser forgets the setting with it).
async function allowDownloads(page) {
  const session = await page.createCDPSession();
  await session.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
  return session;
}

async function readPageFile(page, file) {
  return page.evaluate((f) => {
    const bytes = FS.readFile(f);
    let text = "";
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }, file);
}

async function comparePictures(page, a, b) {
  return page.evaluate(async (first, second, slack) => {
    async function pixels(base64) {
      const blob = await (await fetch("data:image/png;base64," + base64)).blob();
      const bitmap = await createImageBitmap(blob, { premultiplyAlpha: "none", colorSpaceConversion: "none" });
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext("2d");
      context.drawImage(bitmap, 0, 0);
      return context.getImageData(0, 0, bitmap.width, bitmap.height);
    }
    const [x, y] = await Promise.all([pixels(first), pixels(second)]);
    if (x.width !== y.width || x.height !== y.height)
      return { sizes: `${x.width}x${x.height} against ${y.width}x${y.height}` };
    let differing = 0;
    let total = 0;
    for (let i = 0; i < x.data.length; i += 4) {
      const d = Math.max(Math.abs(x.data[i] - y.data[i]), Math.abs(x.data[i + 1] - y.data[i + 1]),
                         Math.abs(x.data[i + 2] - y.data[i + 2]));
      total += d;
      if (d > slack) differing++;
    }
    const count = x.data.length / 4;
    return { share: differing / count, mean: total / count };
  }, a, b, kChannelSlack);
}

function touchPoint(text) {
  const [x, y] = text.split(" ").map(Number);
  return { x, y };
}

async function nodeOnPage(page, name) {
  const text = await page.evaluate((n) => Module.ccall("lollipop_node_on_page", "string", ["string"], [n]), name);
  return text ? touchPoint(text) : null;
}

async function runningScreen(page) {
  return page.evaluate(() => Module.ccall("lollipop_running_screen", "string", [], []));
}

// Frame intervals of the page's animation frames over `ms`.
async function frameTimes(page, ms) {
  return page.evaluate((duration) => new Promise((resolve) => {
    const times = [];
    const start = performance.now();
    function tick(now) {
      times.push(now);
      if (now - start < duration) requestAnimationFrame(tick);
      else {
        const gaps = times.slice(1).map((t, i) => t - times[i]).sort((p, q) => p - q);
        resolve({ frames: gaps.length, fps: gaps.length / ((times.at(-1) - times[0]) / 1000),
                  medianMs: gaps[Math.floor(gaps.length / 2)], p95Ms: gaps[Math.floor(gaps.length * 0.95)] });
      }
    }
    requestAnimationFrame(tick);
  }), ms);
}

async function touch(session, type, points) {
  await session.send("Input.dispatchTouchEvent", {
    type, touchPoints: points.map((p, i) => ({ x: p.x, y: p.y, id: i, radiusX: 8, radiusY: 8, force: 1 })),
  });
}

before(async () => {
  assert.ok(site && fs.existsSync(path.join(site, "index.html")), "LOLLIPOP_WEB_SITE names the built site");
  fs.rmSync(out, { recursive: true, force: true });
  fs.mkdirSync(downloads, { recursive: true });
  server = await serve(site, 0, "127.0.0.1");
  origin = `http://localhost:${server.address().port}`;
  const args = ["--no-first-run", "--disable-background-networking", "--disable-component-update",
                "--disable-sync", "--disable-quic", "--enable-unsafe-swiftshader", "--use-angle=swiftshader",
                "--ignore-gpu-blocklist", "--disable-renderer-backgrounding", "--disable-background-timer-throttling"];
  // Chromium refuses to start as root with its sandbox; a user's run keeps it.
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  browser = await puppeteer.launch({
    executablePath: chromium, headless: true, args, protocolTimeout: 20 * 60 * 1000,
    userDataDir: fs.mkdtempSync(path.join(os.tmpdir(), "lollipop-chromium-")),
  });
});

after(async () => {
  await browser?.close();
  server?.close();
});

test("the page's files are within their budgets", () => {
  const size = (f) => fs.statSync(path.join(site, f)).size;
  const wasmGzip = zlib.gzipSync(fs.readFileSync(path.join(site, "lollipop.wasm")), { level: 9 }).length;
  const jsGzip = zlib.gzipSync(fs.readFileSync(path.join(site, "lollipop.js")), { level: 9 }).length;
  report(`wasm ${size("lollipop.wasm")} bytes (${wasmGzip} gzipped), script ${size("lollipop.js")} bytes ` +
         `(${jsGzip} gzipped), data ${size("lollipop.data")} bytes`);
  assert.ok(wasmGzip <= 1.5 * 1024 * 1024, `the wasm is ${wasmGzip} bytes gzipped, over 1.5 MB`);
  for (const f of ["sw.js", "manifest.webmanifest", "icons/512.png", "app.js"]) assert.ok(size(f) > 0, f);
  const manifest = JSON.parse(fs.readFileSync(path.join(site, "manifest.webmanifest"), "utf8"));
  assert.equal(manifest.display, "standalone");
  assert.equal(manifest.orientation, "portrait");
});

test("the whole tour plays in the page as on the desktop, and the keepsake picture downloads", async () => {
  const expected = JSON.parse(fs.readFileSync(path.join(desktopTour, "summary.json"), "utf8"));
  // The browser's own context: Chromium keeps downloads of its incognito ones to itself.
  const context = browser.defaultBrowserContext();
  const page = await newPage(context);
  const downloading = await allowDownloads(page);
  const started = Date.now();
  // The tour holds the page until it ends: the address is loaded once its document is.
  await page.goto(`${origin}/?tour=1&seed=${seed}&frame=${frame}`, { waitUntil: "domcontentloaded" });
  await until(page, () => window.lollipopTourSummary, 15 * 60 * 1000, "the tour's end");
  const summary = await page.evaluate(() => window.lollipopTourSummary);
  report(`tour: ${summary.frames} frames in ${((Date.now() - started) / 1000).toFixed(1)} s`);
  for (const s of summary.screenFigures)
    report(`  ${s.screen}: ${s.frames} frames, ${s.medianMs.toFixed(2)} ms median a frame, ` +
           `${s.p95Ms.toFixed(2)} ms at the 95th percentile, ${s.worstMs.toFixed(1)} ms worst`);
  assert.equal(summary.ok, true, summary.failure);
  assert.deepEqual(summary.screens, expected.screens.map((s) => s.screen));
  assert.deepEqual(summary.screenshots, expected.screenshots);

  fs.mkdirSync(path.join(out, "web-tour"), { recursive: true });
  const compare = await newPage(context);
  let worst = { share: 0 };
  for (const name of summary.screenshots) {
    const web = await readPageFile(page, "/tour/" + name);
    fs.writeFileSync(path.join(out, "web-tour", name), Buffer.from(web, "base64"));
    const desktop = fs.readFileSync(path.join(desktopTour, name)).toString("base64");
    const difference = await comparePictures(compare, web, desktop);
    assert.equal(difference.sizes, undefined, `${name}: ${difference.sizes}`);
    report(`  ${name}: ${(difference.share * 100).toFixed(3)} % of pixels differ by more than ${kChannelSlack}, ` +
           `mean difference ${difference.mean.toFixed(3)}`);
    if (difference.share > worst.share) worst = { ...difference, name };
    assert.ok(difference.share <= (kPlatformWords[name] ?? kMostDifferingShare),
              `${name}: ${(difference.share * 100).toFixed(2)} % of its pixels differ from the desktop's`);
  }
  report(`most different picture: ${worst.name || "none"} (${((worst.share || 0) * 100).toFixed(2)} %)`);

  // The keepsake picture was handed to the browser as a download.
  const deadline = Date.now() + 10000;
  let kept = [];
  while (Date.now() < deadline && !(kept = fs.readdirSync(downloads).filter((f) => /^\d+\.jpg$/.test(f))).length)
    await new Promise((r) => setTimeout(r, 200));
  assert.ok(kept.length >= 1, "the keepsake picture arrived as a download: " + fs.readdirSync(downloads));
  const jpeg = fs.readFileSync(path.join(downloads, kept[0]));
  assert.equal(jpeg.subarray(0, 2).toString("hex"), "ffd8", "the download is a JPEG picture");
  report(`keepsake download: ${kept[0]}, ${jpeg.length} bytes`);
  await downloading.detach();
  await page.close();
  await compare.close();
});

test("a saved lollipop is still there after a reload", async () => {
  const context = await freshContext();
  const page = await newPage(context);
  await page.goto(`${origin}/?tour=1&seed=${seed}&frame=${frame}&until=29-candy-box`, { waitUntil: "domcontentloaded" });
  await until(page, () => window.lollipopTourSummary, 10 * 60 * 1000, "the tour to the candy box");
  assert.equal(await page.evaluate(() => window.lollipopTourSummary.ok), true);
  await until(page, () => window.lollipopKeptAt, 10000, "the saved pictures kept in IndexedDB");
  const saved = await readPageFile(page, "/data/candy0.png");
  await page.goto(`${origin}/`);
  await until(page, () => window.lollipopFirstFrameMs, 30000, "the first frame after the reload");
  const after = await readPageFile(page, "/data/candy0.png");
  assert.equal(after, saved, "the decorated lollipop's picture came back unchanged");
  report(`candy0.png kept across a reload: ${Buffer.from(saved, "base64").length} bytes`);
  await context.close();
});

test("a child plays by touch: loading, home, play, and the water jug dragged onto the bowl", async () => {
  const context = await freshContext();
  const page = await newPage(context, { touch: true });
  const session = await page.createCDPSession();
  await page.goto(`${origin}/`);
  await until(page, () => window.lollipopFirstFrameMs, 30000, "the first frame");
  report(`touch page: first frame ${(await page.evaluate(() => window.lollipopFirstFrameMs)).toFixed(0)} ms`);
  assert.equal(await runningScreen(page), "LoadingLayer");
  report(`  LoadingLayer frames: ${JSON.stringify(await frameTimes(page, 2000))}`);
  await page.screenshot({ path: path.join(out, "touch-loading.png") });
  await until(page, () => Module.ccall("lollipop_running_screen", "string", [], []) === "HomeLayer", 20000, "home");
  await new Promise((r) => setTimeout(r, 4000)); // the home screen's entrance
  report(`  HomeLayer frames: ${JSON.stringify(await frameTimes(page, 2000))}`);
  await page.screenshot({ path: path.join(out, "touch-home.png") });
  const play = await nodeOnPage(page, "btn_play");
  assert.ok(play, "the play button is on the page");
  await touch(session, "touchStart", [play]);
  await new Promise((r) => setTimeout(r, 100));
  await touch(session, "touchEnd", []);
  await until(page, () => Module.ccall("lollipop_running_screen", "string", [], []) === "AddIngredients", 20000,
              "the first making step after a tap on play");
  await new Promise((r) => setTimeout(r, 2500)); // the bowl and the ingredients come in
  report(`  AddIngredients frames: ${JSON.stringify(await frameTimes(page, 2000))}`);
  const water = await nodeOnPage(page, "water");
  const bowl = await nodeOnPage(page, "bowl");
  assert.ok(water && bowl, "the water jug and the bowl are on the page");
  const target = bowl;
  await touch(session, "touchStart", [water]);
  for (let i = 1; i <= 20; ++i) {
    await touch(session, "touchMove", [{ x: water.x + (target.x - water.x) * i / 20,
                                         y: water.y + (target.y - water.y) * i / 20 }]);
    await new Promise((r) => setTimeout(r, 16));
  }
  await new Promise((r) => setTimeout(r, 200));
  const moved = await nodeOnPage(page, "water");
  await page.screenshot({ path: path.join(out, "touch-water-dragged.png") });
  await touch(session, "touchEnd", []);
  // Another tab in front: the game goes to the background and its music pauses; back again, it plays on.
  const musicPlaying = () => page.evaluate(() => Module.ccall("lollipop_music_playing", "number", [], []) === 1);
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, "hidden", { value: h, configurable: true });
    Object.defineProperty(document, "visibilityState", { value: h ? "hidden" : "visible", configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
  assert.equal(await musicPlaying(), true, "the music plays after the first touch");
  await setHidden(true);
  await new Promise((r) => setTimeout(r, 300));
  assert.equal(await musicPlaying(), false, "a hidden page pauses the music");
  await setHidden(false);
  await new Promise((r) => setTimeout(r, 300));
  assert.equal(await musicPlaying(), true, "a page shown again plays the music on");
  // Over the bowl the jug takes its pouring place at the bowl's rim.
  const away = (p) => Math.hypot(p.x - bowl.x, p.y - bowl.y);
  assert.ok(away(moved) < away(water) * 0.75 && Math.hypot(moved.x - water.x, moved.y - water.y) > 40,
            `the jug followed the finger to the bowl (from ${JSON.stringify(water)} to ${JSON.stringify(moved)}, ` +
            `the bowl at ${JSON.stringify(bowl)})`);
  await session.detach();
  await context.close();
});

test("a landscape page shows the game in its portrait shape between bars", async () => {
  const context = await freshContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1280, height: 800, deviceScaleFactor: 1 });
  await page.goto(`${origin}/`);
  await until(page, () => window.lollipopFirstFrameMs, 30000, "the first frame");
  await until(page, () => Module.ccall("lollipop_running_screen", "string", [], []) === "HomeLayer", 30000, "home");
  await new Promise((r) => setTimeout(r, 4000));
  const shot = await page.screenshot({ path: path.join(out, "landscape-home.png"), encoding: "base64" });
  // A 3:4 frame of 600 x 800 in the middle: bars of 340 pixels on both sides.
  const columns = await page.evaluate(async (base64) => {
    const blob = await (await fetch("data:image/png;base64," + base64)).blob();
    const bitmap = await createImageBitmap(blob);
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext("2d");
    context.drawImage(bitmap, 0, 0);
    const brightest = (x) => {
      const column = context.getImageData(x, 0, 1, bitmap.height).data;
      let most = 0;
      for (let i = 0; i < column.length; i += 4) most = Math.max(most, column[i], column[i + 1], column[i + 2]);
      return most;
    };
    return { leftBar: brightest(20), rightBar: brightest(1260), game: brightest(640), edge: brightest(345) };
  }, shot);
  assert.ok(columns.leftBar < 8 && columns.rightBar < 8, `the bars are dark: ${JSON.stringify(columns)}`);
  assert.ok(columns.game > 100 && columns.edge > 100, `the game fills the middle: ${JSON.stringify(columns)}`);
  const play = await nodeOnPage(page, "btn_play");
  assert.ok(Math.abs(play.x - 640) < 2, `the play button sits in the middle of the page: ${JSON.stringify(play)}`);
  await context.close();
});

test("a second tab of the game says the game is open already instead of starting", async () => {
  const context = await freshContext();
  const first = await newPage(context);
  await first.goto(`${origin}/`);
  await until(first, () => window.lollipopFirstFrameMs, 30000, "the first tab's first frame");
  const second = await newPage(context);
  await second.goto(`${origin}/`);
  await until(second, () => window.lollipopSecondCopy, 10000, "the second tab's refusal");
  assert.equal(await second.evaluate(() => typeof Module === "undefined" || !Module.calledRun), true,
               "the second tab did not start the game");
  await second.screenshot({ path: path.join(out, "second-tab.png") });
  // Once the first tab closes, the game starts in a new one.
  await first.close();
  await second.reload();
  await until(second, () => window.lollipopFirstFrameMs, 30000, "the first frame once the other tab closed");
  await context.close();
});

test("first drawn frame of ten loads", async () => {
  const times = [];
  for (let i = 0; i < 10; ++i) {
    const context = await freshContext();
    const page = await newPage(context);
    await page.goto(`${origin}/`);
    await until(page, () => window.lollipopFirstFrameMs, 30000, "the first frame");
    times.push(await page.evaluate(() => window.lollipopFirstFrameMs));
    await context.close();
  }
  const sorted = [...times].sort((a, b) => a - b);
  report(`first frame after the page starts loading (ms): ${times.map((t) => t.toFixed(0)).join(", ")}; ` +
         `median ${sorted[5].toFixed(0)}`);
  assert.equal(times.length, 10);
});

test("after the first visit the game starts without a network", async () => {
  const context = await freshContext();
  const page = await newPage(context);
  await page.goto(`${origin}/`);
  await until(page, () => navigator.serviceWorker.controller || false, 30000, "the service worker in control");
  await until(page, () => window.lollipopFirstFrameMs, 30000, "the first frame");
  // Every file is cached once the worker controls the page; now the server goes away.
  await new Promise((resolve) => server.close(resolve));
  server.closeAllConnections?.();
  server = null;
  await page.setOfflineMode(true);
  await page.reload();
  await until(page, () => window.lollipopFirstFrameMs, 30000, "the first frame offline");
  await new Promise((r) => setTimeout(r, 1500));
  await page.screenshot({ path: path.join(out, "offline.png") });
  assert.equal(await runningScreen(page), "LoadingLayer");
  report(`offline start: first frame ${(await page.evaluate(() => window.lollipopFirstFrameMs)).toFixed(0)} ms`);
  await context.close();
});
