// Finds the seek bar's marks beside the page, in a second copy of the show:
// a silent run of the whole show with the viewer's presses takes a few
// hundred milliseconds in the browser, which the page would stop for.
// Asked {presses: [frame, byte, ...], id}, it answers {id, lastFrame, sceneChange, pictures}.
import createSarvok from './sarvok.js';

let show = null;
let answer = null;
const waiting = [];

function find({ presses, id }) {
  for (let i = 0; i + 1 < presses.length; i += 2) show._sarvok_marks_press(presses[i], presses[i + 1]);
  answer = (marks) => postMessage({ id, ...marks });
  show._sarvok_marks();
}

onmessage = async (e) => {
  if (e.data.wasmBinary) {
    show = await createSarvok({
      wasmBinary: e.data.wasmBinary,
      page: { marks: (lastFrame, sceneChange, pictures) => answer({ lastFrame, sceneChange, pictures }) },
      print: (t) => console.log(t),
      printErr: (t) => console.warn(t),
    });
    // Only the latest question matters.
    if (waiting.length > 0) find(waiting.pop());
    return;
  }
  if (show) find(e.data);
  else waiting.push(e.data);
};
