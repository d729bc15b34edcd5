// The game's page in headless Chromium: boots, wins level 1 with the autopilot, keeps its
// progress through a reload, is tapped through the result screen to the menu and the garage
// with a finger, draws a scene, and logs no error. Needs build-web/ (scripts/build
// --web) and a Chromium: $CHROMIUM, else chromium on the PATH.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { createServer } from "node:http";
import { mkdtempSync, mkdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";
import { serve } from "../../web/serve.mjs";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
const buildDir = process.env.SPRINGSHOT_WEB_BUILD || join(root, "build-web");
// A level is raced in well under this on two busy cores; only a hang reaches it.
const levelTimeout = 240_000;

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`]).toString().trim();
    } catch {}
  }
  throw new Error("no chromium on the PATH; set CHROMIUM to its path");
}

// The release settings' house-advert server, standing in with no adverts to show: the browser
// logs a refused connection as an error line of its own.
const advertsPort = 8765;
function serveNoAdverts() {
  const adverts = createServer((request, response) => {
    response.writeHead(200, {
      "Access-Control-Allow-Origin": "*",
      "Access-Control-Allow-Headers": "*",
      "Access-Control-Allow-Methods": "GET, POST",
    });
    response.end();
  });
  return new Promise((done, fail) => {
    adverts.once("error", fail);
    adverts.listen(advertsPort, "127.0.0.1", () => done(adverts));
  });
}

let browser, server, adverts, url, profile;
const consoleErrors = [];

before(async () => {
  ({ server, url } = await serve(buildDir));
  adverts = await serveNoAdverts();
  profile = mkdtempSync(join(tmpdir(), "springshot-chromium-"));
  const args = [
    "--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--no-first-run", "--disable-quic", "--window-size=540,960",
    // Sound may start without a gesture: the autopilot's touches are no person's gesture, and
    // the resume of the sound they ask for would wait until the page closes, then fail there.
    "--autoplay-policy=no-user-gesture-required",
  ];
  // Chromium will not start as root with its sandbox on; users are not root.
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  browser = await puppeteer.launch({
    executablePath: findChromium(), args, userDataDir: profile,
    defaultViewport: { width: 540, height: 960 }, protocolTimeout: levelTimeout,
  });
});

after(async () => {
  await browser?.close();
  server?.close();
  adverts?.close();
  if (profile) rmSync(profile, { recursive: true, force: true });
});

// Opens the page and resolves with the first line the levels run writes, once it writes one.
async function raceOneLevel(page, seed) {
  const line = new Promise((done) => {
    page.on("console", (message) => {
      const text = message.text();
      if (message.type() === "error") consoleErrors.push(text);
      if (text.startsWith("{\"level\"")) done(JSON.parse(text));
    });
    page.on("pageerror", (error) => consoleErrors.push(String(error)));
  });
  await page.goto(`${url}?autoplay=1&seed=${seed}&levels=1&log=warning`);
  let timer;
  const timeout = new Promise((_, fail) => {
    timer = setTimeout(() => fail(new Error("no level was won in time")), levelTimeout);
  });
  try {
    return await Promise.race([line, timeout]);
  } finally {
    clearTimeout(timer);
  }
}

test("the page boots, wins level 1 and keeps its progress through a reload", async () => {
  const page = await browser.newPage();
  const first = await raceOneLevel(page, 7);
  assert.equal(first.level, 1);
  assert.ok(first.place >= 1, JSON.stringify(first));
  // The saves reach the browser's storage: a new page on the same profile goes on at level 2.
  await page.waitForFunction(() => document.title.includes("ended"), { timeout: levelTimeout });
  await page.close();
  // The won skin progress and the player record are in the browser's storage, as the page left
  // them (read from a page of the same origin that runs no game).
  const look = await browser.newPage();
  await look.goto(`${url}springshot.js`);
  const stored = await look.evaluate(() => new Promise((done, fail) => {
    const open = indexedDB.open("/springshot");
    open.onerror = () => fail(String(open.error));
    open.onsuccess = () => {
      const keys = open.result.transaction("FILE_DATA").objectStore("FILE_DATA").getAllKeys();
      keys.onsuccess = () => done(keys.result);
      keys.onerror = () => fail(String(keys.error));
    };
  }));
  await look.close();
  for (const file of ["/springshot/su.dat", "/springshot/userPreferences.dat"])
    assert.ok(stored.includes(file), `${file} not in the browser's storage: ${JSON.stringify(stored)}`);
  const again = await browser.newPage();
  const second = await raceOneLevel(again, 8);
  assert.equal(second.level, 2, JSON.stringify(second));
  await again.close();
});

// The game's events (?trace=1) as the page logs them, with a wait for the first one, from a
// given line on, that a test asks for.
function followTrace(page) {
  const events = [];
  const waiters = [];
  page.on("console", (message) => {
    const text = message.text();
    if (message.type() === "error") consoleErrors.push(text);
    if (!text.startsWith("{\"frame\"")) return;
    events.push(JSON.parse(text));
    for (const w of waiters.splice(0)) w();
  });
  page.on("pageerror", (error) => consoleErrors.push(String(error)));
  // Resolves with the index of the first event from `from` on that `wanted` accepts; fails
  // after `timeout` ms. `whileWaiting` runs once at the start and again after every event
  // that is not the one wanted, until it is there.
  async function waitFor(what, wanted, { from = 0, timeout = levelTimeout, whileWaiting } = {}) {
    const deadline = Date.now() + timeout;
    for (let seen = from; ; ) {
      for (; seen < events.length; ++seen) if (wanted(events[seen])) return seen;
      const left = deadline - Date.now();
      if (left <= 0) throw new Error(`no ${what} in time; the last events: ` +
        JSON.stringify(events.slice(-5)));
      const next = new Promise((done) => waiters.push(done));
      if (whileWaiting) await whileWaiting();
      let timer;
      await Promise.race([next, new Promise((done) => { timer = setTimeout(done, Math.min(left, 1500)); })]);
      clearTimeout(timer);
    }
  }
  return { events, waitFor };
}

// A finger's tap on the page at CSS pixels (x, y): down, held over two of the page's frames, up.
async function tap(page, x, y) {
  await page.touchscreen.touchStart(x, y);
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  await page.touchscreen.touchEnd();
}

// Where the buttons are on a 540x960 page: the screens are laid out for 1080x1920 and drawn at
// half that. The result screen's menu button sits at 5% up its 1500-high panel; the menu's
// garage button 950 up from the foot; the garage's tiles in rows of five from 24 under the top of
// its panel (656 to 1108 up), the second tile the blue default skin, owned from the start.
const menuButton = [270, 817];
const garageButton = [270, 440];
const blueSkinTile = [166, 467];

test("a finger taps through the result screen to the menu and the garage and equips a skin", async () => {
  const page = await browser.newPage();
  await page.setViewport({ width: 540, height: 960, hasTouch: true, isMobile: true });
  const trace = followTrace(page);
  await page.goto(`${url}?autoplay=1&stay=1&trace=1&seed=7&scene=levels/level_01&log=warning`);
  const won = await trace.waitFor("win of the player's car",
    (e) => e.event === "OnFinishEnter" && e.car && !e.car.bot);
  // Tapped again until it is taken: the result screen comes up a moment after the finish, and
  // its buttons take taps once it has settled. No tap lands while an advert covers it.
  const advertUp = () => {
    const ads = trace.events.filter((e) => e.event === "AdShown" || e.event === "AdClosed");
    return ads.length > 0 && ads[ads.length - 1].event === "AdShown";
  };
  const tapping = (at) => async () => { if (!advertUp()) await tap(page, ...at); };
  const menu = await trace.waitFor("main menu",
    (e) => e.event === "SceneLoaded" && e.scene === "scenes/MainMenu.json",
    { from: won, whileWaiting: tapping(menuButton) });
  const garage = await trace.waitFor("garage",
    (e) => e.event === "SceneLoaded" && e.scene === "scenes/Garage.json",
    { from: menu, whileWaiting: tapping(garageButton) });
  await trace.waitFor("blue skin equipped",
    (e) => e.event === "OnSkinEquiped" && e.skin === "classic_blue",
    { from: garage, whileWaiting: tapping(blueSkinTile) });
  // The autopilot left the menu to the finger: no level started after the first.
  const levels = trace.events.filter((e) => e.event === "SceneLoaded" && e.scene.startsWith("scenes/levels/"));
  assert.equal(levels.length, 1, JSON.stringify(levels));
  await page.close();
});

test("a race draws a scene, not one colour", async () => {
  const page = await browser.newPage();
  page.on("console", (m) => m.type() === "error" && consoleErrors.push(m.text()));
  await page.goto(`${url}?autoplay=1&seed=3`);
  // The race is under way once the page shows many colours; the picture is what a person sees.
  const deadline = Date.now() + levelTimeout;
  let shot, colours = 0;
  while (colours < 32) {
    assert.ok(Date.now() < deadline, `the page showed only ${colours} colours`);
    await new Promise((done) => setTimeout(done, 500));
    shot = await page.screenshot({ type: "png" });
    colours = await page.evaluate(async (data) => {
      const image = new Image();
      image.src = "data:image/png;base64," + data;
      await image.decode();
      const probe = document.createElement("canvas");
      probe.width = 54;
      probe.height = 96;
      const context = probe.getContext("2d");
      context.drawImage(image, 0, 0, 54, 96);
      const pixels = context.getImageData(0, 0, 54, 96).data;
      const seen = new Set();
      for (let i = 0; i < pixels.length; i += 4)
        seen.add(((pixels[i] >> 4) << 8) | ((pixels[i + 1] >> 4) << 4) | (pixels[i + 2] >> 4));
      return seen.size;
    }, shot.toString("base64"));
  }
  mkdirSync(join(root, "docs"), { recursive: true });
  writeFileSync(process.env.SPRINGSHOT_WEB_SHOT || join(buildDir, "web.png"), shot);
  await page.close();
});

test("the page logs no error", () => {
  assert.deepEqual(consoleErrors, []);
});
