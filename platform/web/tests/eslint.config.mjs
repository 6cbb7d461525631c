// The page's scripts: classic scripts that the build puts inline one after
// another, sharing the page's global names (each says which it takes and
// gives); and these tests, node modules whose functions run in the page
// too, where quatroPage and the tests' pad are.
import js from '@eslint/js';
import globals from 'globals';

export default [
  js.configs.recommended,
  {
    files: ['page/*.js'],
    languageOptions: { sourceType: 'script', globals: globals.browser },
  },
  {
    files: ['tests/*.mjs'],
    languageOptions: { globals: { ...globals.node, ...globals.browser, quatroPage: 'readonly', testGamepad: 'readonly' } },
  },
];
