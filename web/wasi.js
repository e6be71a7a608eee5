// SPDX-License-Identifier: MIT
// The WASI calls (wasi_snapshot_preview1) that the programs make, over one
// folder held in memory: the run's working folder ("." to the program, the
// only one it is given), its files, and the three standard streams, which
// are files too (as when a shell sends them to files). A file grows by
// doubling, so that a program writing a flushed line per answer takes time
// in proportion to what it writes. Any other call answers ENOSYS.
//
// Checked by tests/browser (the page's runs against the x86-64 build).

// WASI's errno values and the few constants the calls use.
const E = { SUCCESS: 0, BADF: 8, EXIST: 20, INVAL: 28, ISDIR: 31, NOENT: 44, NOSYS: 52, NOTDIR: 54 };
const FILETYPE = { DIRECTORY: 3, REGULAR_FILE: 4 };
const OFLAGS = { CREAT: 1, DIRECTORY: 2, EXCL: 4, TRUNC: 8 };
const FDFLAGS_APPEND = 1;
const WHENCE = { SET: 0, CUR: 1, END: 2 };
const ALL_RIGHTS = (1n << 30n) - 1n;

// A file's bytes: `length` of them at the start of `bytes`.
class Bytes {
  constructor(initial = new Uint8Array(0)) {
    this.bytes = new Uint8Array(Math.max(16, initial.length));
    this.bytes.set(initial);
    this.length = initial.length;
  }
  view() {
    return this.bytes.subarray(0, this.length);
  }
  resize(length) {
    if (length > this.bytes.length) {
      const wider = new Uint8Array(Math.max(length, this.bytes.length * 2));
      wider.set(this.view());
      this.bytes = wider;
    } else if (length < this.length) {
      this.bytes.fill(0, length, this.length);
    }
    this.length = length;
  }
  write(at, src) {
    if (at + src.length > this.length) this.resize(at + src.length);
    this.bytes.set(src, at);
  }
}

// The program ended with this status (proc_exit).
class Exit extends Error {
  constructor(status) {
    super(`exit status ${status}`);
    this.status = status;
  }
}

// Runs `module` with `args` in a folder holding `files` (name -> Uint8Array).
// Returns { status, stdout, stderr, files } (the folder's files after the
// run, name -> Uint8Array); a trap is thrown on, as the WebAssembly error.
export async function runWasi(module, { args, files }) {
  let nextIno = 1n;
  const file = (bytes) => ({ bytes: new Bytes(bytes), ino: nextIno++ });
  const folder = new Map([...files].map(([name, bytes]) => [name, file(bytes)]));
  const stdout = file();
  const stderr = file();
  const open = (node) => ({ node, pos: 0, append: false });
  // Descriptor number -> { node, pos, append }; node is a file or the folder.
  const fds = new Map([
    [0, open(file())],
    [1, open(stdout)],
    [2, open(stderr)],
    [3, { node: folder, pos: 0, append: false }],
  ]);
  const preopen = new TextEncoder().encode(".");
  let memory = null;
  const view = () => new DataView(memory.buffer);
  const u8 = () => new Uint8Array(memory.buffer);
  const isFolder = (d) => d.node === folder;
  const withFile = (fd, f) => {
    const d = fds.get(fd);
    if (d === undefined) return E.BADF;
    if (isFolder(d)) return E.ISDIR;
    return f(d);
  };
  // The iovec array at `ptr`: [buffer, length] pairs.
  const iovecs = (ptr, count) => {
    const v = view();
    return Array.from({ length: count }, (_, k) => [
      v.getUint32(ptr + 8 * k, true),
      v.getUint32(ptr + 8 * k + 4, true),
    ]);
  };
  const argBytes = args.map((a) => new TextEncoder().encode(`${a}\0`));

  const calls = {
    args_sizes_get(countPtr, sizePtr) {
      view().setUint32(countPtr, argBytes.length, true);
      view().setUint32(sizePtr, argBytes.reduce((n, a) => n + a.length, 0), true);
      return E.SUCCESS;
    },
    args_get(argvPtr, bufPtr) {
      for (const [k, a] of argBytes.entries()) {
        view().setUint32(argvPtr + 4 * k, bufPtr, true);
        u8().set(a, bufPtr);
        bufPtr += a.length;
      }
      return E.SUCCESS;
    },
    environ_sizes_get(countPtr, sizePtr) {
      view().setUint32(countPtr, 0, true);
      view().setUint32(sizePtr, 0, true);
      return E.SUCCESS;
    },
    environ_get: () => E.SUCCESS,
    fd_prestat_get(fd, ptr) {
      if (fd !== 3 || !fds.has(3)) return E.BADF;
      view().setUint8(ptr, 0); // a folder
      view().setUint32(ptr + 4, preopen.length, true);
      return E.SUCCESS;
    },
    fd_prestat_dir_name(fd, ptr, len) {
      if (fd !== 3 || !fds.has(3)) return E.BADF;
      u8().set(preopen.subarray(0, len), ptr);
      return E.SUCCESS;
    },
    fd_fdstat_get(fd, ptr) {
      const d = fds.get(fd);
      if (d === undefined) return E.BADF;
      const v = view();
      v.setUint8(ptr, isFolder(d) ? FILETYPE.DIRECTORY : FILETYPE.REGULAR_FILE);
      v.setUint16(ptr + 2, d.append ? FDFLAGS_APPEND : 0, true);
      v.setBigUint64(ptr + 8, ALL_RIGHTS, true);
      v.setBigUint64(ptr + 16, ALL_RIGHTS, true);
      return E.SUCCESS;
    },
    fd_fdstat_set_flags(fd, flags) {
      const d = fds.get(fd);
      if (d === undefined) return E.BADF;
      d.append = (flags & FDFLAGS_APPEND) !== 0;
      return E.SUCCESS;
    },
    fd_filestat_get(fd, ptr) {
      const d = fds.get(fd);
      if (d === undefined) return E.BADF;
      const v = view();
      for (let k = 0; k < 64; k += 8) v.setBigUint64(ptr + k, 0n, true);
      v.setBigUint64(ptr + 8, isFolder(d) ? 0n : d.node.ino, true);
      v.setUint8(ptr + 16, isFolder(d) ? FILETYPE.DIRECTORY : FILETYPE.REGULAR_FILE);
      v.setBigUint64(ptr + 24, 1n, true);
      v.setBigUint64(ptr + 32, isFolder(d) ? 0n : BigInt(d.node.bytes.length), true);
      return E.SUCCESS;
    },
    fd_filestat_set_size: (fd, size) =>
      withFile(fd, (d) => {
        d.node.bytes.resize(Number(size));
        return E.SUCCESS;
      }),
    fd_read: (fd, iovsPtr, count, nreadPtr) =>
      withFile(fd, (d) => {
        let n = 0;
        for (const [buf, len] of iovecs(iovsPtr, count)) {
          const src = d.node.bytes.view().subarray(d.pos, d.pos + len);
          u8().set(src, buf);
          d.pos += src.length;
          n += src.length;
          if (src.length < len) break;
        }
        view().setUint32(nreadPtr, n, true);
        return E.SUCCESS;
      }),
    fd_write: (fd, iovsPtr, count, nwrittenPtr) =>
      withFile(fd, (d) => {
        let n = 0;
        if (d.append) d.pos = d.node.bytes.length;
        for (const [buf, len] of iovecs(iovsPtr, count)) {
          d.node.bytes.write(d.pos, u8().subarray(buf, buf + len));
          d.pos += len;
          n += len;
        }
        view().setUint32(nwrittenPtr, n, true);
        return E.SUCCESS;
      }),
    fd_seek: (fd, offset, whence, newPtr) =>
      withFile(fd, (d) => {
        const base = [0, d.pos, d.node.bytes.length][whence];
        if (base === undefined) return E.INVAL;
        const pos = BigInt(base) + offset;
        if (pos < 0n) return E.INVAL;
        d.pos = Number(pos);
        view().setBigUint64(newPtr, pos, true);
        return E.SUCCESS;
      }),
    fd_tell: (fd, ptr) =>
      withFile(fd, (d) => {
        view().setBigUint64(ptr, BigInt(d.pos), true);
        return E.SUCCESS;
      }),
    fd_close(fd) {
      return fds.delete(fd) ? E.SUCCESS : E.BADF;
    },
    fd_renumber(fd, to) {
      if (!fds.has(fd) || !fds.has(to)) return E.BADF;
      fds.set(to, fds.get(fd));
      fds.delete(fd);
      return E.SUCCESS;
    },
    path_open(dirFd, _dirflags, pathPtr, pathLen, oflags, _base, _inheriting, fdflags, fdPtr) {
      const dir = fds.get(dirFd);
      if (dir === undefined) return E.BADF;
      if (!isFolder(dir)) return E.NOTDIR;
      const name = new TextDecoder().decode(u8().subarray(pathPtr, pathPtr + pathLen));
      let node = name === "." ? folder : folder.get(name);
      if (node === undefined) {
        // The folder is flat: a name with a "/" names nothing in it.
        if ((oflags & OFLAGS.CREAT) === 0 || name.includes("/") || name === "") return E.NOENT;
        node = file();
        folder.set(name, node);
      } else if ((oflags & OFLAGS.CREAT) !== 0 && (oflags & OFLAGS.EXCL) !== 0) {
        return E.EXIST;
      }
      if (node === folder) {
        if ((oflags & (OFLAGS.CREAT | OFLAGS.TRUNC)) !== 0) return E.ISDIR;
      } else {
        if ((oflags & OFLAGS.DIRECTORY) !== 0) return E.NOTDIR;
        if ((oflags & OFLAGS.TRUNC) !== 0) node.bytes.resize(0);
      }
      let fd = 4;
      while (fds.has(fd)) fd += 1;
      fds.set(fd, { node, pos: 0, append: (fdflags & FDFLAGS_APPEND) !== 0 });
      view().setUint32(fdPtr, fd, true);
      return E.SUCCESS;
    },
    proc_exit(status) {
      throw new Exit(status);
    },
  };
  const imports = new Proxy(calls, { get: (c, name) => c[name] ?? (() => E.NOSYS) });

  const instance = await WebAssembly.instantiate(module, { wasi_snapshot_preview1: imports });
  memory = instance.exports.memory;
  let status = 0;
  try {
    instance.exports._start();
  } catch (e) {
    if (!(e instanceof Exit)) throw e;
    status = e.status;
  }
  const after = new Map([...folder].map(([name, f]) => [name, f.bytes.view().slice()]));
  return { status, stdout: stdout.bytes.view().slice(), stderr: stderr.bytes.view().slice(), files: after };
}
