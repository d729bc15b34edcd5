// The browser's frame on the heaviest level beside the native offscreen one, on this machine
// (both draw with software rasterisers here), and the page's download sizes compressed.
// Usage: node tests/web/frame_bench.mjs [FRAMES]   (needs build-web/ and build/springshot)
import { execFileSync, spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { gzipSync } from "node:zlib";
import puppeteer from "puppeteer-core";
import { serve } from "../../web/serve.mjs";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
const buildDir = process.env.SPRINGSHOT_WEB_BUILD || join(root, "build-web");
const frames = Number(process.argv[2] || 600);
const scene = "levels/level_20";

function chromium() {
  return process.env.CHROMIUM || execFileSync("sh", ["-c", "command -v chromium"]).toString().trim();
}

// The browser: frames per second from the first frame to the last, and the game's own share.
async function web() {
  const { server, url } = await serve(buildDir);
  const profile = mkdtempSync(join(tmpdir(), "springshot-bench-"));
  const args = ["--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--no-first-run", "--disable-quic"];
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: chromium(), args, userDataDir: profile,
                                           defaultViewport: { width: 540, height: 960 },
                                           protocolTimeout: 600_000 });
  try {
    const page = await browser.newPage();
    await page.goto(`${url}?autoplay=1&seed=1&scene=${scene}&frames=${frames}`);
    await page.waitForFunction(() => Module.endedAt !== undefined, { timeout: 600_000 });
    return await page.evaluate((n) => ({
      bootMs: Module.firstFrameAt,
      fps: (n - 1) / ((Module.endedAt - Module.firstFrameAt) / 1000),
      gameMs: Module.frameMs,
    }), frames);
  } finally {
    await browser.close();
    server.close();
    rmSync(profile, { recursive: true, force: true });
  }
}

// Native: the offscreen program's wall time per frame (held to the frame rate by its limiter)
// and its CPU time per frame (the work, the rasteriser's threads included).
function native() {
  const data = mkdtempSync(join(tmpdir(), "springshot-bench-"));
  try {
    const out = spawnSync("/usr/bin/time", ["-f", "%U %S %e", join(root, "build/springshot"),
      "--offscreen", "--window-size", "540x960", "--scene", `scenes/${scene}.json`,
      "--frames", String(frames), "--autoplay", "--seed", "1", "--data-dir", data],
      { stdio: ["ignore", "ignore", "pipe"] }).stderr.toString().trim().split("\n").pop();
    const [user, system, wall] = out.split(" ").map(Number);
    return { wallMsPerFrame: (1000 * wall) / frames, cpuMsPerFrame: (1000 * (user + system)) / frames };
  } finally {
    rmSync(data, { recursive: true, force: true });
  }
}

const sizes = {};
for (const name of ["springshot.wasm", "springshot.data", "springshot.js"])
  sizes[name] = { bytes: readFileSync(join(buildDir, name)).length,
                  gzip: gzipSync(readFileSync(join(buildDir, name)), { level: 9 }).length };
const w = await web();
const n = native();
console.log(JSON.stringify({ frames, scene, web: w, webFrameMs: 1000 / w.fps, native: n,
                             ratioToWall: (1000 / w.fps) / n.wallMsPerFrame, sizes }, null, 2));
