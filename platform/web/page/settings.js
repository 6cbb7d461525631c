// What the page keeps in the browser for the site, by name.
/* exported pageSettings */
const pageSettings = {
  // Null when nothing is kept or the browser keeps nothing.
  read(name) {
    try { return localStorage.getItem(name); } catch { return null; }
  },
  // Null once kept, else why the browser refused.
  write(name, text) {
    try {
      localStorage.setItem(name, text);
      return null;
    } catch (error) {
      return error;
    }
  },
};
