// Measures the chart wheels of a test page as the browser renders them.
//
// The page holds, for every chart, its vemta-wheel page three times, in an
// iframe of 1400 by 1100 pixels (class "big"), one of 800 by 600 ("small")
// and one of 1920 by 1080 ("wide"), each with data-chart naming the chart
// and data-times the report's times, Sun first, joined by "|".  Once
// everything has loaded, this script writes one line per finding into
// <pre id="results">:
//   FAIL chart message    a rule of the picture broken
//   SIZE chart frame px   the smallest rendered font size of a label's
//                         texts, in pixels
//   RING chart frame r    the box of the sign ring with everything outside
//                         it, as a share of the smaller of the window's
//                         height and the width left of the table, measured
//                         along that one (only where the table is beside
//                         the wheel)
//   TIMES chart frame n   the number of bodies whose time is a visible
//                         text of their label, equal to the report's
//   ARCS chart frame n g  the number of timing arcs, and of those with
//                         their glyph
//   DONE count            the number of pictures measured
// Geometry is measured in the picture's own units (getBBox), sizes and the
// page's arrangement in the iframe's pixels.
"use strict";

const tolerance = 0.25;  // picture units a box may touch another by

function angleOf(cx, cy, x, y) {
  const a = Math.atan2(cy - y, x - cx) * 180 / Math.PI;
  return (a + 360) % 360;
}

// The angle from `from` counterclockwise to `to`, in [0, 360).
function ccw(from, to) {
  return ((to - from) % 360 + 360) % 360;
}

function boxesOverlap(a, b) {
  return a.x + tolerance < b.x + b.width && b.x + tolerance < a.x + a.width &&
         a.y + tolerance < b.y + b.height && b.y + tolerance < a.y + a.height;
}

function corners(b) {
  return [[b.x, b.y], [b.x + b.width, b.y], [b.x, b.y + b.height], [b.x + b.width, b.y + b.height]];
}

// True when the segments cross at a point inside both, not at an end.
function segmentsCross(p, q, r, s) {
  const d = (q[0] - p[0]) * (s[1] - r[1]) - (q[1] - p[1]) * (s[0] - r[0]);
  if (Math.abs(d) < 1e-12) return false;
  const t = ((r[0] - p[0]) * (s[1] - r[1]) - (r[1] - p[1]) * (s[0] - r[0])) / d;
  const u = ((r[0] - p[0]) * (q[1] - p[1]) - (r[1] - p[1]) * (q[0] - p[0])) / d;
  const e = 1e-6;
  return t > e && t < 1 - e && u > e && u < 1 - e;
}

// True when the segment passes through the inside of the box.
function segmentCutsBox(p, q, b) {
  const inner = {x: b.x + tolerance, y: b.y + tolerance,
                 width: b.width - 2 * tolerance, height: b.height - 2 * tolerance};
  const inside = (pt) => pt[0] > inner.x && pt[0] < inner.x + inner.width &&
                         pt[1] > inner.y && pt[1] < inner.y + inner.height;
  if (inside(p) || inside(q)) return true;
  const c = corners(inner);
  const edges = [[c[0], c[1]], [c[1], c[3]], [c[3], c[2]], [c[2], c[0]]];
  return edges.some(([r, s]) => segmentsCross(p, q, r, s));
}

function measurePicture(doc, chart, fail) {
  const svg = doc.querySelector("svg");
  const wheel = svg.querySelector("g.wheel");
  const cx = +wheel.dataset.cx, cy = +wheel.dataset.cy;
  const ecliptic = +wheel.dataset.radius, outer = +wheel.dataset.outer, hub = +wheel.dataset.hub;
  const ascendant = +wheel.dataset.ascendant;

  // The cusp lines, whole from the hub to the ecliptic, nothing over them.
  const cusps = {};
  for (const line of svg.querySelectorAll("line.cusp")) {
    const c = +line.dataset.cusp;
    const p = [+line.getAttribute("x1"), +line.getAttribute("y1")];
    const q = [+line.getAttribute("x2"), +line.getAttribute("y2")];
    const wanted = (180 + +line.dataset.longitude - ascendant + 360) % 360;
    cusps[c] = {p, q, angle: wanted};
    const r1 = Math.hypot(p[0] - cx, p[1] - cy), r2 = Math.hypot(q[0] - cx, q[1] - cy);
    if (Math.abs(r1 - ecliptic) > 0.05 || Math.abs(r2 - hub) > 0.05)
      fail(`cusp ${c} runs from ${r1.toFixed(2)} to ${r2.toFixed(2)}, not from the ecliptic to the hub`);
    const drawn = angleOf(cx, cy, p[0], p[1]);
    if (Math.min(ccw(drawn, wanted), ccw(wanted, drawn)) > 0.01)
      fail(`cusp ${c} is drawn at ${drawn.toFixed(3)} degrees, not ${wanted.toFixed(3)}`);
    const style = doc.defaultView.getComputedStyle(line);
    if (style.strokeDasharray !== "none" || style.visibility !== "visible" || style.display === "none" ||
        +style.opacity !== 1)
      fail(`cusp ${c} is not drawn whole`);
  }
  if (Object.keys(cusps).length !== 12) fail(`${Object.keys(cusps).length} cusp lines`);
  if (wheel.querySelector("rect")) fail("a box is drawn over the wheel");
  const sector = (h) => ({from: cusps[h].angle, span: ccw(cusps[h].angle, cusps[h % 12 + 1].angle)});
  const inSector = (s, x, y, slack) => ccw(s.from, angleOf(cx, cy, x, y)) <= s.span + slack ||
                                       ccw(s.from, angleOf(cx, cy, x, y)) >= 360 - slack;

  // The bodies: label boxes, houses, leaders.
  const bodies = [];
  for (const g of svg.querySelectorAll("g.body")) {
    const label = g.querySelector("text.label");
    const marker = g.querySelector("circle");
    const points = g.querySelector("polyline.leader").getAttribute("points").trim().split(/\s+/)
                    .map((pt) => pt.split(",").map(Number));
    bodies.push({
      name: g.dataset.body, house: +g.dataset.house, longitude: +g.dataset.longitude,
      outside: g.dataset.place === "outside", compact: g.dataset.compact === "1",
      box: label.getBBox(), marker: [+marker.getAttribute("cx"), +marker.getAttribute("cy")],
      leader: points, label,
    });
  }
  for (const b of bodies) {
    // Rule 1: no cusp line crosses a label.
    for (const [c, line] of Object.entries(cusps)) {
      if (segmentCutsBox(line.p, line.q, b.box)) fail(`cusp ${c} crosses the label of ${b.name}`);
    }
    // Rule 2: inside its house, or else outside the sign ring.
    const s = sector(b.house);
    if (!b.outside) {
      for (const [x, y] of corners(b.box)) {
        if (!inSector(s, x, y, 0)) fail(`the label of ${b.name} leaves house ${b.house}`);
        if (Math.hypot(x - cx, y - cy) > ecliptic) fail(`the label of ${b.name} reaches the sign ring`);
      }
    } else {
      const nearX = Math.max(b.box.x, Math.min(cx, b.box.x + b.box.width));
      const nearY = Math.max(b.box.y, Math.min(cy, b.box.y + b.box.height));
      if (Math.hypot(nearX - cx, nearY - cy) < outer)
        fail(`the outside label of ${b.name} is not beyond the sign ring`);
      const start = b.leader[0];
      if (Math.hypot(start[0] - b.marker[0], start[1] - b.marker[1]) > 0.05)
        fail(`the leader of ${b.name} does not start at its position`);
      if (!inSector(s, start[0], start[1], 1e-6))
        fail(`the leader of ${b.name} does not end inside house ${b.house}`);
      const end = b.leader[b.leader.length - 1];
      const gap = Math.hypot(Math.max(b.box.x - end[0], 0, end[0] - b.box.x - b.box.width),
                             Math.max(b.box.y - end[1], 0, end[1] - b.box.y - b.box.height));
      if (gap > 1) fail(`the leader of ${b.name} ends ${gap.toFixed(2)} from its label`);
    }
  }
  for (let h = 1; h <= 12; ++h) {
    const members = bodies.filter((b) => b.house === h);
    if (!members.some((b) => b.outside)) continue;
    if (members.some((b) => !b.outside && !b.compact))
      fail(`house ${h} sends labels outside before it makes its own compact`);
    // A house whose middle arc holds every compact label with room to spare.
    const s = sector(h);
    const widest = Math.max(...members.map((b) => Math.hypot(b.box.width, 21.06)));
    if (s.span * Math.PI / 180 * 260 >= (members.length + 1) * (widest + 6))
      fail(`house ${h} (${s.span.toFixed(1)} degrees) sends labels outside although it has room`);
  }
  // Rule 3: outside labels in zodiac order; leaders that cross nothing.
  const outside = bodies.filter((b) => b.outside);
  if (outside.length > 1) {
    const center = (b) => angleOf(cx, cy, b.box.x + b.box.width / 2, b.box.y + b.box.height / 2);
    const byLongitude = [...outside].sort((a, b) => a.longitude - b.longitude).map((b) => b.name);
    const byLabel = [...outside].sort((a, b) => center(a) - center(b))
                     .map((b) => b.name);
    // The same order around the circle: one is a rotation of the other.
    const twice = byLabel.concat(byLabel).join(" ");
    if (!twice.includes(byLongitude.join(" ")))
      fail(`outside labels ${byLabel.join(" ")} are not in the zodiac's order ${byLongitude.join(" ")}`);
  }
  const segments = (b) => b.leader.slice(1).map((q, i) => [b.leader[i], q]);
  for (let i = 0; i < bodies.length; ++i) {
    for (const [p, q] of segments(bodies[i])) {
      for (let j = i + 1; j < bodies.length; ++j) {
        for (const [r, s] of segments(bodies[j])) {
          if (segmentsCross(p, q, r, s)) fail(`the leaders of ${bodies[i].name} and ${bodies[j].name} cross`);
        }
      }
      if (!bodies[i].outside) {
        for (const [c, line] of Object.entries(cusps)) {
          if (segmentsCross(p, q, line.p, line.q)) fail(`the leader of ${bodies[i].name} crosses cusp ${c}`);
        }
      }
    }
  }
  // Rule 4: no two texts overlap.
  const texts = [...svg.querySelectorAll("text")].map((t) => ({t, box: t.getBBox()}));
  const describe = (t) => `${t.getAttribute("class")} "${t.textContent}"`;
  for (let i = 0; i < texts.length; ++i) {
    if (texts[i].box.width === 0) fail(`${describe(texts[i].t)} is drawn empty`);
    for (let j = i + 1; j < texts.length; ++j) {
      if (boxesOverlap(texts[i].box, texts[j].box))
        fail(`${describe(texts[i].t)} overlaps ${describe(texts[j].t)}`);
    }
  }
  // Rule 5: every text within the picture, and a text that carries the
  // box it was laid out in (data-x and data-y its centre, data-width and
  // data-height its size: the labels and the cusps' degrees) drawn within
  // that box.  The browser draws a text at a font size rounded in pixels,
  // up to one percent wider than its advances at these scales, and rounds
  // the font's ascent and descent to whole pixels: the layout's margin
  // around every text takes that in.
  const view = svg.viewBox.baseVal;
  const pixel = 1 / svg.getScreenCTM().a;
  for (const {t, box} of texts) {
    if (box.x < view.x - tolerance || box.y < view.y - tolerance ||
        box.x + box.width > view.x + view.width + tolerance ||
        box.y + box.height > view.y + view.height + tolerance)
      fail(`${describe(t)} leaves the picture: ${box.x.toFixed(2)},${box.y.toFixed(2)} ` +
           `${box.width.toFixed(2)}x${box.height.toFixed(2)}`);
    if (t.dataset.width === undefined) continue;
    const w = +t.dataset.width, h = +t.dataset.height;
    const left = +t.dataset.x - w / 2, top = +t.dataset.y - h / 2;
    const rounding = tolerance + 0.01 * w;
    if (box.x < left - rounding || box.x + box.width > left + w + rounding ||
        box.y < top - pixel || box.y + box.height > top + h + pixel)
      fail(`${describe(t)} is drawn ${box.width.toFixed(2)}x${box.height.toFixed(2)}, ` +
           `beyond the ${w.toFixed(2)}x${h.toFixed(2)} it was laid out in`);
  }
  return bodies;
}

// The smallest rendered font size of the labels' texts, and the page's
// arrangement: all of the wheel in view, the table beside or below it.
function measurePage(frame, doc, chart, fail) {
  const win = doc.defaultView;
  const svg = doc.querySelector("svg");
  let smallest = Infinity;
  for (const el of svg.querySelectorAll("text.label, text.label tspan, text.year-number")) {
    const size = parseFloat(win.getComputedStyle(el).fontSize) * el.getScreenCTM().a;
    smallest = Math.min(smallest, size);
  }
  const r = svg.getBoundingClientRect();
  const w = win.innerWidth, h = win.innerHeight;
  if (r.left < -0.5 || r.top < -0.5 || r.right > w + 0.5 || r.bottom > h + 0.5)
    fail(`the wheel (${r.left},${r.top})-(${r.right},${r.bottom}) is not all in a ${w}x${h} window`);
  const table = doc.querySelector("table").getBoundingClientRect();
  if (w >= 1200 && !(table.left >= r.right - 0.5 && table.right <= w + 0.5))
    fail(`the table is not beside the wheel in a ${w}px window`);
  if (w < 1200 && !(table.top >= r.bottom - 0.5))
    fail(`the table is not below the wheel in a ${w}px window`);
  // As large as the window allows: the wheel fills the room's width or
  // its height.
  const room = w >= 1200 ? table.left - 16 - 8 : w - 16;
  if (Math.abs(r.width - room) > 2 && Math.abs(r.height - (h - 16)) > 2)
    fail(`the wheel is ${r.width}x${r.height}, smaller than the room a ${w}x${h} window gives`);
  if (doc.querySelectorAll("h1").length !== 1 || svg.querySelector("g.title"))
    fail("the page does not show its title once");
  // The sign ring and everything at its rim, in pixels.
  let ring = null;
  const rims = [svg.querySelector("g.signs"),
                ...svg.querySelectorAll("text.cusp-degree, g.body[data-place=outside] text.label")];
  for (const el of rims) {
    const b = el.getBoundingClientRect();
    ring = ring === null ? {left: b.left, top: b.top, right: b.right, bottom: b.bottom}
                         : {left: Math.min(ring.left, b.left), top: Math.min(ring.top, b.top),
                            right: Math.max(ring.right, b.right), bottom: Math.max(ring.bottom, b.bottom)};
  }
  const ringShare = w >= 1200
    ? (table.left < h ? (ring.right - ring.left) / table.left : (ring.bottom - ring.top) / h) : null;
  return {smallest, ringShare};
}

// The timing arcs of one house: every two of them, which overlap in angle
// as they all end at the house's end, lie apart by at least the stroke's
// width, and by 2 pixels or more; each carries its body's glyph, unless
// its house is too narrow for it (counted).
function measureArcs(doc, fail) {
  const svg = doc.querySelector("svg");
  const wheel = svg.querySelector("g.wheel");
  const cx = +wheel.dataset.cx, cy = +wheel.dataset.cy;
  const scale = svg.getScreenCTM().a;
  const byHouse = {};
  let glyphs = 0, arcs = 0;
  for (const g of svg.querySelectorAll("g.body")) {
    const arc = g.querySelector("path.timing");
    if (!arc) continue;
    ++arcs;
    const start = arc.getPointAtLength(0);
    const r = Math.hypot(start.x - cx, start.y - cy);
    const width = +arc.getAttribute("stroke-width");
    (byHouse[g.dataset.house] = byHouse[g.dataset.house] || []).push({r, width, name: g.dataset.body});
    const glyph = g.querySelector("text.arc-glyph");
    if (glyph) {
      ++glyphs;
      const b = glyph.getBBox();
      const mid = Math.hypot(b.x + b.width / 2 - cx, b.y + b.height / 2 - cy);
      if (Math.abs(mid - r) > 2 || glyph.textContent !== g.querySelector("text.label").textContent.split(" ")[0])
        fail(`the glyph of ${g.dataset.body} is not its own on its arc`);
    }
  }
  for (const [house, list] of Object.entries(byHouse)) {
    list.sort((a, b) => b.r - a.r);
    for (let i = 1; i < list.length; ++i) {
      const gap = list[i - 1].r - list[i].r - (list[i - 1].width + list[i].width) / 2;
      if (gap < Math.max(list[i].width, list[i - 1].width) - 1e-6 || gap * scale < 2 - 1e-6)
        fail(`the arcs of ${list[i - 1].name} and ${list[i].name} in house ${house} are ` +
             `${gap.toFixed(2)} apart (${(gap * scale).toFixed(2)} px)`);
    }
  }
  return {arcs, glyphs};
}

// Every body's time is a visible text of its label, the report's time.
function countTimes(frame, doc, fail) {
  const win = doc.defaultView;
  const reported = frame.dataset.times.split("|");
  const bodies = [...doc.querySelectorAll("svg g.body")];
  if (bodies.length !== reported.length)
    fail(`${bodies.length} bodies in the picture, ${reported.length} in the report`);
  let shown = 0;
  bodies.forEach((g, i) => {
    const time = g.querySelector("text.label tspan.time");
    if (!time) { fail(`the label of ${g.dataset.body} has no time`); return; }
    const style = win.getComputedStyle(time);
    const box = time.getBoundingClientRect();
    const visible = style.visibility === "visible" && style.display !== "none" && +style.opacity === 1 &&
                    style.fill !== "none" && box.width > 1 && box.height > 1;
    if (time.textContent !== reported[i] || g.dataset.time !== reported[i])
      fail(`the label of ${g.dataset.body} shows ${time.textContent}, the report ${reported[i]}`);
    else if (!visible)
      fail(`the time of ${g.dataset.body} is not visible`);
    else
      ++shown;
  });
  return shown;
}

window.addEventListener("load", () => {
  const out = [];
  let count = 0;
  for (const frame of document.querySelectorAll("iframe")) {
    const chart = frame.dataset.chart;
    const fail = (message) => out.push(`FAIL ${chart} ${frame.className}: ${message}`);
    try {
      const doc = frame.contentDocument;
      if (frame.className === "big") measurePicture(doc, chart, fail);
      const {smallest, ringShare} = measurePage(frame, doc, chart, fail);
      out.push(`SIZE ${chart} ${frame.className} ${smallest.toFixed(2)}`);
      if (ringShare !== null) out.push(`RING ${chart} ${frame.className} ${ringShare.toFixed(3)}`);
      out.push(`TIMES ${chart} ${frame.className} ${countTimes(frame, doc, fail)}`);
      const {arcs, glyphs} = measureArcs(doc, fail);
      out.push(`ARCS ${chart} ${frame.className} ${arcs} ${glyphs}`);
      ++count;
    } catch (e) {
      fail(`could not be measured: ${e}`);
    }
  }
  out.push(`DONE ${count}`);
  document.getElementById("results").textContent = out.join("\n") + "\n";
});
