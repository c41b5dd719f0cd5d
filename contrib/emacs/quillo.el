;;; quillo.el --- Fill Japanese mail with quillo  -*- lexical-binding: t -*-

;;; Commentary:
;; Region commands over the quillo filters:
;;   M-x quillo-reflow-region  re-fill the region of a mail being written,
;;                             each line at its quoting depth
;;   M-x quillo-post-region  post-process the region (a reply text into mail)
;;   M-x quillo-pre-region   pre-process it (a received mail into a reply text)
;; The region is replaced by the result, filled at `fill-column' (all but
;; pre-processing fill); quillo's reports go to the
;; *quillo* buffer, in compilation mode, so that `next-error' (M-g n)
;; jumps to each.  Load with (require 'quillo) after adding this file's
;; directory to `load-path'.

;;; Code:

(require 'compile)

(defgroup quillo nil
  "Fill Japanese mail with quillo."
  :group 'mail)

(defcustom quillo-program "quillo"
  "The quillo program."
  :type 'string)

;; "FILE:LINE: warning: MESSAGE", as quillo's filters report.
(add-to-list 'compilation-error-regexp-alist-alist
             '(quillo "^\\([^:\n]+\\):\\([0-9]+\\): warning: " 1 2 nil 1))
(add-to-list 'compilation-error-regexp-alist 'quillo)

(defun quillo--reports (file source first last use-output-line)
  "Show the reports in FILE.
A report on standard input is put at its line of the region, which now
holds lines FIRST..LAST of SOURCE (at the output line it names, when
USE-OUTPUT-LINE), and names SOURCE."
  (let ((directory default-directory)
        (buffer (get-buffer-create "*quillo*")))
    (with-current-buffer buffer
      (let ((inhibit-read-only t))
        (erase-buffer)
        (insert-file-contents file)
        (goto-char (point-min))
        ;; A first line of its own, so that `next-error' starts at the first report.
        (insert (format "quillo reports on %s:\n" source))
        (while (re-search-forward "^<stdin>:\\([0-9]+\\):.*?\\(?:(output line \\([0-9]+\\))\\)?$" nil t)
          (let* ((line (string-to-number (or (and use-output-line (match-string 2)) (match-string 1))))
                 (at (min (+ first line -1) last)))
            (save-excursion
              (goto-char (match-beginning 0))
              (delete-region (point) (match-end 1))
              (insert source ":" (number-to-string at))))))
      (setq default-directory directory)
      (compilation-mode)
      (setq next-error-last-buffer buffer))
    (unless (= (buffer-size buffer) 0)
      (display-buffer buffer))
    buffer))

(defun quillo--filter (mode start end)
  "Replace START..END by quillo's MODE run over it; return the exit status."
  (let ((errors (make-temp-file "quillo"))
        (coding-system-for-read 'utf-8-unix)
        (coding-system-for-write 'utf-8-unix)
        (source (or (and buffer-file-name (file-name-nondirectory buffer-file-name))
                    (buffer-name)))
        (args (if (equal mode "--pre")
                  (list mode)
                (list mode (format "--width=%d" fill-column)))))
    (unwind-protect
        (let* ((text (buffer-substring-no-properties start end))
               (status (with-temp-buffer
                         (insert text)
                         (let ((status (apply #'call-process-region (point-min) (point-max) quillo-program
                                              t (list t errors) nil args)))
                           (setq text (buffer-string))
                           status))))
          (let ((first (line-number-at-pos start)))
            (quillo--reports errors source first
                             (+ first (max 0 (1- (length (split-string text "\n" t)))))
                             (not (equal mode "--pre"))))
          (if (not (eql status 0))
              (error "quillo %s failed (exit status %s); see *quillo*" mode status)
            (save-excursion
              (goto-char start)
              (delete-region start end)
              (insert text)))
          status)
      (delete-file errors))))

;;;###autoload
(defun quillo-reflow-region (start end)
  "Re-fill the region from START to END with quillo, keeping each line's depth."
  (interactive "r")
  (quillo--filter "--reflow" start end))

;;;###autoload
(defun quillo-post-region (start end)
  "Post-process the region from START to END with quillo."
  (interactive "r")
  (quillo--filter "--post" start end))

;;;###autoload
(defun quillo-pre-region (start end)
  "Pre-process the region from START to END with quillo."
  (interactive "r")
  (quillo--filter "--pre" start end))

(provide 'quillo)
;;; quillo.el ends here
