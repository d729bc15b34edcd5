// The wasm suites run under Node, which before Node 21 has no navigator: the page's libraries
// ask it for the person's languages (SDL's preferred locales), as Node 21 and later answer.
if (typeof globalThis.navigator === "undefined") {
  globalThis.navigator = { language: "en-US", languages: ["en-US"] };
}
