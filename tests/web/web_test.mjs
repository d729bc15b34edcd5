// The game's page in headless Chromium: boots, wins level 1 with the autopilot, keeps its
// progress through a reload, draws a scene, and logs no error. Needs build-web/ (scripts/build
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
  const again = await browser.newPage();
  const second = await raceOneLevel(again, 8);
  assert.equal(second.level, 2, JSON.stringify(second));
  await again.close();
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

// The game's events on the page's console (?trace=1), and taps of a finger on the page until
// the one that was asked for comes.
function traced(page) {
  const events = [];
  page.on("console", (message) => {
    const text = message.text();
    if (message.type() === "error") consoleErrors.push(text);
    if (text.startsWith("{\"frame\"")) events.push(JSON.parse(text));
  });
  page.on("pageerror", (error) => consoleErrors.push(String(error)));
  return events;
}
async function tapUntil(page, events, x, y, matches, what) {
  const deadline = Date.now() + levelTimeout;
  const before = events.filter(matches).length;
  while (events.filter(matches).length === before) {
    assert.ok(Date.now() < deadline, `no ${what} after tapping at ${x}, ${y}`);
    await page.touchscreen.tap(x, y);
    const waitUntil = Date.now() + 2000;
    while (Date.now() < waitUntil && events.filter(matches).length === before)
      await new Promise((done) => setTimeout(done, 100));
  }
}
const sceneLoaded = (scene) => (e) => e.event === "SceneLoaded" && e.scene === scene;

test("a finger taps from the result to the menu and the garage and equips a skin", async () => {
  const page = await browser.newPage();
  const events = traced(page);
  await page.goto(`${url}?autoplay=1&seed=9&stay=1&trace=1`);
  // The buttons at the page's 540 x 960 points: the result's menu, the menu's garage, the red
  // car's tile (owned from the start; blue is equipped).
  await tapUntil(page, events, 270, 817, sceneLoaded("scenes/MainMenu.json"), "menu");
  await tapUntil(page, events, 270, 434, sceneLoaded("scenes/Garage.json"), "garage");
  await tapUntil(page, events, 61, 467,
                 (e) => e.event === "OnSkinEquiped" && JSON.stringify(e).includes("classic_red"),
                 "red skin equipped");
  await page.close();
});

test("the page logs no error", () => {
  assert.deepEqual(consoleErrors, []);
});
