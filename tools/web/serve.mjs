// Serves a folder over HTTP, as any static web host would: the files as they are, with the types browsers want
// (application/wasm above all). Usage: node serve.mjs FOLDER [PORT] [HOST]. Prints the addresses it listens on;
// port 0 takes a free one. Never serves anything outside the folder.
import http from "node:http";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

const types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".mjs": "text/javascript",
  ".wasm": "application/wasm", ".data": "application/octet-stream", ".json": "application/json",
  ".webmanifest": "application/manifest+json", ".png": "image/png", ".jpg": "image/jpeg", ".svg": "image/svg+xml",
};

export function serve(folder, port = 0, host = "127.0.0.1") {
  const root = fs.realpathSync(folder);
  const server = http.createServer((request, response) => {
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, "http://x").pathname);
    } catch {
      response.writeHead(400).end();
      return;
    }
    if (name.endsWith("/")) name += "index.html";
    const file = path.join(root, path.normalize(name));
    if (file !== root && !file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    fs.stat(file, (error, stat) => {
      if (error || !stat.isFile()) {
        response.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
        return;
      }
      response.writeHead(200, {
        "Content-Type": types[path.extname(file)] || "application/octet-stream",
        "Content-Length": stat.size,
        // The service worker decides what is kept; the browser asks again each time.
        "Cache-Control": "no-cache",
      });
      if (request.method === "HEAD") response.end();
      else fs.createReadStream(file).pipe(response);
    });
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, host, () => resolve(server));
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [folder, port = "8080", host = "0.0.0.0"] = process.argv.slice(2);
  if (!folder) {
    console.error("usage: node serve.mjs FOLDER [PORT] [HOST]");
    process.exit(2);
  }
  const server = await serve(folder, Number(port), host).catch((error) => {
    console.error(`cannot serve on port ${port}: ${error.message}`);
    process.exit(1);
  });
  const actual = server.address().port;
  console.log(`serving ${folder}`);
  console.log(`  on this machine:   http://localhost:${actual}/`);
  if (host === "0.0.0.0") {
    for (const addresses of Object.values(os.networkInterfaces()))
      for (const a of addresses || [])
        if (a.family === "IPv4" && !a.internal) console.log(`  on the same network: http://${a.address}:${actual}/`);
  }
  console.log("Stop with Ctrl+C.");
}
